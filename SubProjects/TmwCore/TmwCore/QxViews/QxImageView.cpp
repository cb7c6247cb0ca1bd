/*
 * Draws an image into its bounds and loads images by address. Each load takes a new downloadIndex.
 * Every asynchronous step (the background cache read, the network reply) captures that number and
 * a QPointer to the view, and returns early once the view is gone or the number is stale. Network
 * and failed loads end in endLoad(), which shows the result or the failure image, removes the
 * spinner, records success and informs the cacher. A cache hit shows its image without writing
 * back. A click runs the bound member function while its target lives.
 */
#include <TmwCore/QxViews/QxImageView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

const QString FailedImagePath = QStringLiteral(":/TmwCore/images/feed_add_empty_img.png");
// One minute cap on each fetch's transfer.
constexpr int TransferTimeoutMs = 60 * 1000;

// Decodes with the reader's allocation limit in place, so a small reply cannot make
// us reserve a huge bitmap.
QImage decodedImage(const QByteArray &body)
{
    // An empty body yields a null image, which finishReply() reports as an empty reply.
    if (body.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(body);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace

QxImageView::QxImageView(QWidget *parent)
    : QWidget(parent)
    , m_failedImage(FailedImagePath)
{ }

QxImageView::~QxImageView() = default;

void QxImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void QxImageView::setScaling(Scaling scaling)
{
    m_scaling = scaling;
    update();
}

QRectF QxImageView::imageRect(const QSizeF &imageSize, const QRectF &bounds, Scaling scaling)
{
    // An empty image size returns an empty rect, which also keeps the divisions below away from
    // zero.
    if (imageSize.isEmpty())
        return {};
    switch (scaling) {
    case Scaling::AxesIndependently:
        return bounds;
    case Scaling::None:
        return Geometry::centered(imageSize, bounds);
    case Scaling::ProportionallyDown:
    case Scaling::ProportionallyUpOrDown: {
        // Example: a 200x100 image in 100x100 bounds gives factor 0.5, a 100x50 strip centred
        // vertically. A 50x50 image under ProportionallyDown keeps factor 1 instead of 2.
        qreal factor
            = std::min(bounds.width() / imageSize.width(), bounds.height() / imageSize.height());
        if (scaling == Scaling::ProportionallyDown)
            factor = std::min<qreal>(factor, 1);
        return Geometry::centered(imageSize * factor, bounds);
    }
    }
    return bounds;
}

void QxImageView::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    // No cacher, so this load goes straight to the network path.
    downloadImage(nullptr, ++m_downloadIndex);
}

void QxImageView::downloadImage(const QString &url, const std::shared_ptr<ImageCacher> &cacher)
{
    m_url = url;
    setDownloadSuccess(false);
    startProgressing();
    // Claimed before the cache read, so a newer setUrl() or downloadImage() makes this result
    // stale.
    const qint64 load = ++m_downloadIndex;
    // Shared so the background lambda can fill it and the main-thread continuation can read it.
    const auto cached = std::make_shared<QImage>();
    Async::background([cacher, cached] {
        if (cacher)
            *cached = cacher->cachedImage();
    }).thenMain([view = QPointer<QxImageView>(this), cacher, cached, load] {
        if (!view || load != view->m_downloadIndex)
            return; // a newer load owns the view
        if (cached->isNull()) {
            // A cache miss reuses this load's number, so the network request stays current.
            view->downloadImage(cacher, load);
            return;
        }
        view->setImage(*cached);
        view->setDownloading(false);
        view->stopProgressing();
        view->setDownloadSuccess(true);
    });
}

void QxImageView::startProgressing()
{
    if (m_progressIndicator)
        return;
    m_progressIndicator = new Spinner(this);
    placeSpinner();
    m_progressIndicator->startAnimation();
}

void QxImageView::stopProgressing()
{
    if (!m_progressIndicator)
        return;
    m_progressIndicator->stopAnimation();
    m_progressIndicator->setParent(nullptr);
    m_progressIndicator->deleteLater();
    m_progressIndicator = nullptr;
}

void QxImageView::downloadImage(const std::shared_ptr<ImageCacher> &cacher, qint64 load)
{
    if (downloading())
        TMW_LOG_WARNING(QStringLiteral(" load url while downloading."));
    // An empty address shows the failure image and reports failure to the cacher.
    if (m_url.isEmpty()) {
        endLoad(m_failedImage, false, cacher);
        return;
    }
    const QUrl target(m_url, QUrl::StrictMode);
    if (!WebFetch::isWebUrl(target)) {
        TMW_LOG_WARNING(QStringLiteral("imageurl is nil. ") + m_url);
        // A non-web address keeps whatever image is already shown, yet still ends as a failure.
        endLoad(m_image, false, cacher);
        return;
    }

    setDownloading(true);
    startProgressing();
    WebFetch::Limits limits;
    limits.transferTimeoutMs = TransferTimeoutMs;
    limits.maximumBodySize = MaximumBodySize;
    // The reply callback holds only a QPointer, so a view destroyed in flight ignores its reply.
    WebFetch::get(target, WebFetch::userAgent(), limits,
                  [view = QPointer<QxImageView>(this), cacher, load](const WebFetch::Reply &reply) {
                      if (view)
                          view->finishReply(reply, cacher, load);
                  });
}

void QxImageView::finishReply(const WebFetch::Reply &reply,
                              const std::shared_ptr<ImageCacher> &cacher, qint64 load)
{
    if (load != m_downloadIndex)
        return; // superseded: a newer load decides the image
    QString error = reply.error;
    // A transport error skips decoding; either way, a null image leads to the failure image below.
    const QImage image = error.isEmpty() ? decodedImage(reply.body) : QImage();
    if (image.isNull()) {
        if (error.isEmpty())
            error = reply.body.isEmpty() ? QStringLiteral("(no error, empty reply)")
                                         : QStringLiteral("(no error, not an image)");
        TMW_LOG_WARNING(QStringLiteral("error loading image ") + error + QStringLiteral(": ")
                        + QUrl(m_url).toString(QUrl::RemoveUserInfo));
    }
    endLoad(image.isNull() ? m_failedImage : image, !image.isNull(), cacher);
}

void QxImageView::endLoad(const QImage &shown, bool success,
                          const std::shared_ptr<ImageCacher> &cacher)
{
    setImage(shown);
    setDownloading(false);
    stopProgressing();
    setDownloadSuccess(success);
    if (cacher)
        cacher->cacheImage(success ? shown : QImage());
}

void QxImageView::mousePressEvent(QMouseEvent *event)
{
    // m_target is a QPointer, so once the target is destroyed the press goes to the base class
    // instead.
    if (m_target && m_action) {
        m_action();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void QxImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(m_image.deviceIndependentSize(), QRectF(rect()), m_scaling),
                      m_image);
}

void QxImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
}

void QxImageView::placeSpinner()
{
    // Centred at its natural size, never larger than the view.
    if (!m_progressIndicator)
        return;
    const QSize hint = m_progressIndicator->sizeHint();
    // Example: a 32x32 hint in a 20x100 view becomes 20x32.
    const QSizeF size(std::min(hint.width(), width()), std::min(hint.height(), height()));
    Geometry::setFrame(m_progressIndicator, Geometry::centered(size, QRectF(rect())));
}
