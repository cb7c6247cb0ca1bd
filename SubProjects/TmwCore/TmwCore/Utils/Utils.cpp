#include <TmwCore/Utils/Utils.h>

#include <TmwCore/Utils/Logger.h>

#include <QSaveFile>

#include <cmath>

QRectF Utils::imageScaleFrameRect(const QSizeF &imageSize, const QSizeF &viewSize,
                                  const QSizeF &rate)
{
    double aspect = imageSize.width() / imageSize.height();
    if (std::isnan(aspect))
        aspect = 1;
    double width = 0;
    double height = 0;
    if (aspect > 1) {
        width = (rate.width() != 0 ? rate.width() : 1) * viewSize.width();
        height = width / aspect;
    } else {
        height = (rate.height() != 0 ? rate.height() : 1) * viewSize.height();
        width = aspect * height;
    }
    return QRectF((viewSize.width() - width) * 0.5, (viewSize.height() - height) * 0.5, width,
                  height);
}

bool Utils::writeToFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TMW_LOG_WARNING(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    // Flushed here: commit() keeps a file whose buffered bytes never reached the disk (a
    // full disk), so a small file would be left empty under its name.
    if (file.write(data) != data.size() || !file.flush() || !file.commit()) {
        TMW_LOG_WARNING(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}
