#pragma once

#include <QLocale>
#include <QStringList>

// Installs the id-based translations every library compiles into its resources
// (".qm" files under ":/<Lib>/i18n"), so a library only has to add its ".ts" file.
class Translations final
{
public:
    Translations() = delete;

    // Finds every ".qm" in the resources and installs those for the locale's UI
    // languages on top of the English ones (so an id the user's language lacks
    // still reads in English). Needs the application object; calling again
    // replaces the earlier set. Answers the resource paths installed, in order.
    static QStringList installAll(const QLocale &locale = QLocale());
};
