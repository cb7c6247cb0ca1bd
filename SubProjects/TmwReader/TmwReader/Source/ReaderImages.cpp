#include <TmwReader/Source/ReaderImages_p.h>

#include <TmwCore/Utils/SoftAssert.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

QImage ReaderImages::named(const QString &name)
{
    return QImage(QStringLiteral(":/TmwReader/images/%1.png").arg(name));
}

QImage ReaderImages::applicationIcon()
{
    // Pixmaps need the GUI application and its thread.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !isGuiThread())
        return QImage();
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return QImage();
    return icon.pixmap(64, 64).toImage();
}
