/*
 * Wraps a named resource image in an icon, or gives a null icon when the image is null.
 */
#include <TmwReader/ChapterList/ReaderViewImages.h>

#include <TmwReader/Source/ReaderImages_p.h>

#include <QPixmap>

QIcon ReaderViewImages::icon(const QString &name)
{
    const QImage image = ReaderImages::named(name);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
