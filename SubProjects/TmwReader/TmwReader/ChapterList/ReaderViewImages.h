#pragma once

#include <QIcon>
#include <QString>

// The reader screen's images among the library's resources ("directory", ...).
class ReaderViewImages final
{
public:
    ReaderViewImages() = delete;

    // The image of that name as an icon; a null icon when the resources lack it.
    static QIcon icon(const QString &name);
};
