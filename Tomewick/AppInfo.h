#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

// What the program tells about itself in the About window: name and version (set on
// the application from the build's project settings), the icon and disclaimer text
// from the program's resources, and the copyright, website and contact e-mail from
// the build's configuration (all three empty unless configured).
struct AppInfo
{
    QString name;
    QString version; // empty: unknown
    QString copyright;
    QString website;
    QString email;
    QImage icon;
    QString disclaimer;

    // The running program's information: name and version as the application holds
    // them (the process name when no name is set), the rest from the build.
    static AppInfo bundle();
    // Gives the application the build's name, version and window icon; the program
    // calls it once, before anything reads them.
    static void applyToApplication();

    // The website as an address the buttons may open: only http or https with a
    // host; an empty URL otherwise.
    QUrl websiteUrl() const;

    // The disclaimer resource decoded as UTF-8; empty when missing or not UTF-8.
    static QString readDisclaimer(const QString &path);
};
