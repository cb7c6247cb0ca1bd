#pragma once

#include <QImage>
#include <QString>

// The reader icons among the library's resources, and the application's icon.
class ReaderImages final
{
public:
    ReaderImages() = delete;

    // The image of that name ("mode_juhe", ...); null when the resources lack it.
    static QImage named(const QString &name);
    // The application's window icon as an image; null without one (or without a GUI).
    static QImage applicationIcon();
};
