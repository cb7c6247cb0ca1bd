#pragma once

#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/ImageCacher.h>
#include <TmwCore/QxViews/ImageHolderView.h>
#include <TmwCore/Utils/WebFetch.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// Shows one image inside its bounds, scaled as its scaling asks; nothing without an image.
//
// It also loads its image from an address: setUrl() fetches it over http(s) with the
// capped GET every web fetch shares (WebFetch::get()), and downloadImage() asks a
// caller's ImageCacher first (off the GUI thread) and fetches only on a miss. A spinner
// covers the loading time; the failure image "feed_add_empty_img" stands in when a load
// fails or the address is empty. Every load advances downloadIndex, and a result applies
// only while its load is still the latest, so a late answer never replaces a newer
// address's image. GUI thread only.
class QxImageView : public QWidget, public ImageHolderView
{
    Q_OBJECT

public:
    enum class Scaling {
        ProportionallyDown = 0, // shrink to fit, keeping the aspect; never enlarge
        AxesIndependently = 1, // fill the bounds
        None = 2, // natural size, centred
        ProportionallyUpOrDown = 3, // fit the bounds, keeping the aspect
    };

    // Largest image reply accepted; a larger one fails the load.
    static constexpr qint64 MaximumBodySize = WebFetch::MaximumBodySize;

    explicit QxImageView(QWidget *parent = nullptr);
    ~QxImageView() override;

    QImage image() const override { return m_image; }
    void setImage(const QImage &image) override;
    Scaling scaling() const { return m_scaling; }
    void setScaling(Scaling scaling);

    // Where the image is drawn for the given bounds.
    static QRectF imageRect(const QSizeF &imageSize, const QRectF &bounds, Scaling scaling);

    QString url() const { return m_url; }
    // A new text starts a network load without a cacher; the same text does nothing.
    void setUrl(const QString &url);

    // Present from startProgressing() to stopProgressing().
    Spinner *progressIndicator() const { return m_progressIndicator; }
    QImage failedImage() const { return m_failedImage; }
    void setFailedImage(const QImage &image) { m_failedImage = image; }
    // The number of loads started so far; only the latest may change the view.
    qint64 downloadIndex() const { return m_downloadIndex; }
    void setDownloadIndex(qint64 index) { m_downloadIndex = index; }
    // True while the latest load waits for its network reply.
    bool downloading() const { return m_downloading; }
    void setDownloading(bool downloading) { m_downloading = downloading; }
    // True once the latest load has shown an image from the cache or the network.
    bool downloadSuccess() const { return m_downloadSuccess; }
    void setDownloadSuccess(bool success) { m_downloadSuccess = success; }

    // A press calls target->method() at once while the target lives; without one the
    // press goes to the base widget (and on to the parent).
    template<typename T> void setAction(T *target, void (T::*method)())
    {
        m_target = target;
        m_action = target ? std::function<void()>([target, method] { (target->*method)(); })
                          : std::function<void()>();
    }

    // Loads `url`, asking the cacher first; the network result (null after a failure)
    // goes to the cacher's cacheImage(). A cached image is shown without a request.
    virtual void downloadImage(const QString &url,
                               const std::shared_ptr<ImageCacher> &cacher = nullptr);
    // Puts up the spinner, keeping one that is already up.
    virtual void startProgressing();
    virtual void stopProgressing();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void downloadImage(const std::shared_ptr<ImageCacher> &cacher, qint64 load);
    void endLoad(const QImage &shown, bool success, const std::shared_ptr<ImageCacher> &cacher);
    void finishReply(const WebFetch::Reply &reply, const std::shared_ptr<ImageCacher> &cacher,
                     qint64 load);
    void placeSpinner();

    QImage m_image;
    Scaling m_scaling = Scaling::ProportionallyDown;
    QString m_url;
    QPointer<Spinner> m_progressIndicator;
    QImage m_failedImage;
    qint64 m_downloadIndex = 0;
    bool m_downloading = false;
    bool m_downloadSuccess = false;
    QPointer<QObject> m_target;
    std::function<void()> m_action;
};
