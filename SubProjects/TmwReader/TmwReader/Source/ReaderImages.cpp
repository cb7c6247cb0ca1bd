#include <TmwReader/Source/ReaderImages_p.h>

#include <TmwCore/Utils/SoftAssert.h>

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QPixmap>

#include <mutex>

namespace {

// Images are shared implicitly, so every reader gets the one decoded copy.
struct Decoded
{
    std::mutex mutex;
    QHash<QString, QImage> named;
    qint64 iconKey = 0;
    QImage icon;
};

Decoded &decoded()
{
    static Decoded cache;
    return cache;
}

} // namespace

QImage ReaderImages::named(const QString &name)
{
    Decoded &cache = decoded();
    const std::lock_guard<std::mutex> guard(cache.mutex);
    const auto found = cache.named.constFind(name);
    if (found != cache.named.constEnd())
        return *found;
    const QImage image(QStringLiteral(":/TmwReader/images/%1.png").arg(name));
    cache.named.insert(name, image);
    return image;
}

QImage ReaderImages::applicationIcon()
{
    // Pixmaps need the GUI application and its thread.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !isGuiThread())
        return QImage();
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QImage();
    Decoded &cache = decoded();
    const std::lock_guard<std::mutex> guard(cache.mutex);
    // Decoded again only when the application changed its icon.
    if (cache.iconKey != icon.cacheKey() || cache.icon.isNull()) {
        cache.iconKey = icon.cacheKey();
        cache.icon = icon.pixmap(64, 64).toImage();
    }
    return cache.icon;
}
