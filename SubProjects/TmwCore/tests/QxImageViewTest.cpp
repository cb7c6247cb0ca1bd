/*
 * Tests QxImageView, which loads an image from an address into the view, shows a Spinner while
 * loading and falls back to a drawn failure image. Each fixture owns a LoopbackServer, so the
 * tests can count requests, delay replies, send redirects and announce oversized bodies. A
 * RecordingCacher is passed to downloadImage and records the cache read and what the view hands it
 * back. Several tests race a slow reply or a held cache answer against a newer load, and check
 * that only the newest load reaches the screen.
 */
#include <TmwCore/Platform/Spinner.h>
#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/Utils/WebFetch.h>

#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <semaphore>

using TmwTest::LogCapture;
using TmwTest::LoopbackServer;
using TmwTest::Reply;
using TmwTest::spinFor;
using TmwTest::waitUntil;

namespace {

// Builds a single-colour ARGB32 image, 40 × 60 unless a size is given.
QImage solid(QRgb colour, const QSize &size = QSize(40, 60))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Encodes the image as PNG into memory through a QBuffer, giving the body a server reply will
// carry.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps the image as a PNG reply. A delay keeps the reply in flight, so a later load can overtake
// it.
Reply imageReply(const QImage &image, int delayMs = 0)
{
    Reply reply;
    reply.body = pngOf(image);
    reply.contentType = "image/png";
    reply.delayMs = delayMs;
    return reply;
}

// Converts both sides to ARGB32, so an image that decodes into another pixel format still compares
// by its pixels.
bool sameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A cacher that answers what the test gives it and records what it is told. It can
// hold its answer until the test releases it, to order the cache read against other
// loads.
class RecordingCacher final : public ImageCacher
{
public:
    // With held set, cachedImage blocks until release() is called, so the test decides when the
    // cache answer arrives.
    explicit RecordingCacher(QImage cached = QImage(), bool held = false)
        : m_cached(std::move(cached))
        , m_held(held)
    { }

    // Notes whether it runs on the GUI thread and counts the call before it may block. The
    // counters are atomics because the test reads them from another thread.
    QImage cachedImage() override
    {
        m_askedOnGuiThread = QThread::currentThread() == qApp->thread();
        ++m_asked;
        if (m_held)
            m_release.acquire();
        return m_cached;
    }
    // m_told is guarded by m_mutex, because told() reads the list from the test thread while the
    // view may be appending to it.
    void cacheImage(const QImage &image) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_told.append(image);
    }

    void release() { m_release.release(); }
    int asked() const { return m_asked; }
    bool askedOnGuiThread() const { return m_askedOnGuiThread; }
    QList<QImage> told() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_told;
    }

private:
    QImage m_cached;
    bool m_held = false;
    // Starts at zero, so the first acquire in cachedImage waits for release().
    std::binary_semaphore m_release {0};
    std::atomic<int> m_asked {0};
    std::atomic<bool> m_askedOnGuiThread {false};
    mutable std::mutex m_mutex;
    QList<QImage> m_told;
};

class QxImageViewTest : public ::testing::Test
{
protected:
    QString url(const QString &path) const { return m_server.baseUrl() + path; }
    // Settled means no download is running and no spinner is left on the view.
    bool settled() const { return !m_view.downloading() && !m_view.progressIndicator(); }

    LoopbackServer m_server;
    QxImageView m_view;
    // Red and blue also differ in size, 40 × 60 against 80 × 20. The painting test relies on the
    // blue one's aspect ratio.
    const QImage m_red = solid(qRgb(220, 30, 30));
    const QImage m_blue = solid(qRgb(30, 30, 220), QSize(80, 20));
};

} // namespace

TEST_F(QxImageViewTest, StartsEmptyWithTheDrawnFailureImage)
{
    EXPECT_TRUE(m_view.url().isEmpty());
    EXPECT_TRUE(m_view.image().isNull());
    // Even with no address, the failure image is already drawn at 120 × 160.
    EXPECT_EQ(m_view.failedImage().size(), QSize(120, 160));
    EXPECT_EQ(m_view.downloadIndex(), 0);
    EXPECT_FALSE(m_view.downloading() || m_view.downloadSuccess() || m_view.progressIndicator());
    // The view is anything with a settable image.
    ImageHolderView &holder = m_view;
    holder.setImage(m_red);
    EXPECT_TRUE(sameImage(m_view.image(), m_red));
}

TEST_F(QxImageViewTest, TheSameAddressTwiceIsFetchedOnce)
{
    m_server.setReply("/a.png", imageReply(m_red, 100));
    m_view.setUrl(url("/a.png"));
    Spinner *spinner = m_view.progressIndicator();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    // Repeating the address in flight keeps the same spinner and starts no second request.
    m_view.setUrl(url("/a.png"));
    EXPECT_EQ(m_view.progressIndicator(), spinner);
    ASSERT_TRUE(waitUntil([this] { return m_view.downloadSuccess(); }));
    EXPECT_TRUE(sameImage(m_view.image(), m_red));
    EXPECT_TRUE(settled());
    // Only one download is counted for the repeated address.
    EXPECT_EQ(m_view.downloadIndex(), 1);
    EXPECT_EQ(m_server.requestCount("/a.png"), 1);
}

TEST_F(QxImageViewTest, ALateReplyNeverReplacesANewerLoad)
{
    // In each case A's reply is delayed 400 ms, and a second load follows A at once.
    struct Case
    {
        const char *what;
        QString second; // the load that follows A while A's reply is still on its way
        bool fetched; // whether the second load reaches the server
        bool failureShown; // the view ends on the failure image (else on blue)
    };
    const Case cases[] = {
        {"another address", "/b.png", true, false},
        {"the empty address", "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh server and view, so request counts and warnings do not carry over
        // between cases.
        LoopbackServer server;
        server.setReply("/a.png", imageReply(m_red, 400));
        server.setReply("/b.png", imageReply(m_blue));
        QxImageView view;
        LogCapture capture(LogLevel::Warning);
        view.setUrl(server.baseUrl() + "/a.png");
        Spinner *spinner = view.progressIndicator();
        // The second setUrl comes while A is still downloading, which should log the warning
        // exactly once.
        view.setUrl(c.second.isEmpty() ? QString() : server.baseUrl() + c.second);
        EXPECT_EQ(capture.count(LogLevel::Warning, " load url while downloading."), 1);
        if (c.failureShown)
            EXPECT_TRUE(sameImage(view.image(), view.failedImage()));
        else
            EXPECT_EQ(view.progressIndicator(), spinner); // one spinner for both loads
        // Waits until A has really reached the server, so its reply is truly pending when the
        // newer load settles.
        ASSERT_TRUE(waitUntil([&] { return server.requestCount("/a.png") == 1; }));
        const QImage shown = c.failureShown ? view.failedImage() : m_blue;
        ASSERT_TRUE(
            waitUntil([&] { return !view.downloading() && sameImage(view.image(), shown); }));
        // 700 ms is longer than A's 400 ms delay, so A's reply has arrived and been dropped before
        // the checks below.
        spinFor(700); // A's reply has come and gone
        EXPECT_TRUE(sameImage(view.image(), shown));
        EXPECT_FALSE(view.downloading());
        EXPECT_EQ(view.progressIndicator(), nullptr);
        EXPECT_EQ(view.downloadSuccess(), !c.failureShown);
        EXPECT_EQ(server.requestCount("/b.png"), c.fetched ? 1 : 0);
        // A dropped stale reply is not reported as a load error.
        EXPECT_EQ(capture.count(LogLevel::Warning, "error loading image"), 0);
    }
}

TEST_F(QxImageViewTest, UnusableAddressesKeepTheImageAndAreNeverFetched)
{
    m_server.setReply("/a.png", imageReply(m_red));
    m_view.setUrl(url("/a.png"));
    ASSERT_TRUE(waitUntil([this] { return m_view.downloadSuccess(); }));

    QTemporaryDir dir;
    const QString localFile = dir.filePath("local.png");
    ASSERT_TRUE(m_blue.save(localFile));
    // A local file, a resource, a data URL, a scheme with no host, ftp, a host with a space and
    // plain text. Each must be refused before any request is made.
    const QString addresses[] = {
        QUrl::fromLocalFile(localFile).toString(),
        "qrc:/TmwCore/images/feed_add_empty_img.png",
        "data:image/png;base64," + QString::fromLatin1(pngOf(m_blue).toBase64()),
        "http://",
        "ftp://127.0.0.1/a.png",
        "http://exa mple.com/a.png",
        "not an address",
    };
    const qint64 requests = m_server.requestCount();
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.left(60).toStdString());
        LogCapture capture(LogLevel::Warning);
        auto cacher = std::make_shared<RecordingCacher>();
        m_view.downloadImage(address, cacher);
        // Each refusal tells the cacher exactly once, with a null image, while the red image stays
        // shown.
        ASSERT_TRUE(waitUntil([&] { return cacher->told().size() == 1; }));
        EXPECT_TRUE(cacher->told().first().isNull());
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "imageurl is nil. " + address));
        EXPECT_TRUE(sameImage(m_view.image(), m_red));
        EXPECT_FALSE(m_view.downloadSuccess());
        EXPECT_TRUE(settled());
    }
    spinFor(100);
    // After an extra 100 ms, the server has still seen no request beyond the earlier red one.
    EXPECT_EQ(m_server.requestCount(), requests);
}

TEST_F(QxImageViewTest, FailedLoadsShowTheFailureImageAndTellTheCacherOnce)
{
    // A zero-length body labelled as PNG, so it is the decode that fails and not the content type.
    Reply empty = Reply::json("");
    empty.contentType = "image/png";
    Reply missing = imageReply(m_red);
    missing.status = 404;
    // Announced larger than the cap; the rest of the body never comes unless asked for.
    Reply tooLarge = imageReply(m_red);
    // The announced size is one byte over QxImageView::MaximumBodySize.
    tooLarge.announcedSize = QxImageView::MaximumBodySize + 1;
    struct Case
    {
        const char *what;
        Reply reply;
    };
    const Case cases[] = {
        {"zero bytes", empty},
        {"not found", missing},
        {"not an image", Reply::json("{\"cover\": null}")},
        {"larger than the cap", tooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_server.setReply("/cover", c.reply);
        // Blue is shown first, so a switch to the failure image can be seen.
        m_view.setImage(m_blue);
        LogCapture capture(LogLevel::Warning);
        auto cacher = std::make_shared<RecordingCacher>();
        m_view.downloadImage(url("/cover"), cacher);
        ASSERT_TRUE(waitUntil([&] { return !cacher->told().isEmpty(); }));
        // The extra 50 ms lets any second notice arrive, so the size check below proves the cacher
        // is told only once.
        spinFor(50);
        ASSERT_EQ(cacher->told().size(), 1);
        EXPECT_TRUE(cacher->told().first().isNull());
        EXPECT_TRUE(sameImage(m_view.image(), m_view.failedImage()));
        EXPECT_FALSE(m_view.downloadSuccess());
        EXPECT_TRUE(settled());
        EXPECT_EQ(capture.count(LogLevel::Warning, "error loading image "), 1);
        // The last warning ends with the failing address.
        EXPECT_TRUE(capture.messages(LogLevel::Warning).last().endsWith(": " + url("/cover")));
        // The announced size alone ends the transfer: the client hangs up without the
        // body. Once it has, Qt's network thread is done with the transfer, so nothing
        // of it is still queued there when the process ends.
        if (c.reply.announcedSize > 0) {
            EXPECT_TRUE(waitUntil([this] { return m_server.hangUps() == 1; }));
        }
    }

    // The empty address: failure image, cacher told absent, nothing fetched or logged.
    LogCapture capture(LogLevel::Verbose);
    auto cacher = std::make_shared<RecordingCacher>();
    const qint64 requests = m_server.requestCount();
    m_view.downloadImage(QString(), cacher);
    ASSERT_TRUE(waitUntil([&] { return !cacher->told().isEmpty(); }));
    EXPECT_TRUE(sameImage(m_view.image(), m_view.failedImage()));
    EXPECT_EQ(m_server.requestCount(), requests);
    EXPECT_TRUE(capture.messages(LogLevel::Warning).isEmpty());
}

// Regression: images were fetched on a manager of their own, without the "User-Agent"
// and with Qt's redirect rule instead of the book service's.
TEST_F(QxImageViewTest, ImagesAreFetchedLikeEveryOtherRequest)
{
    m_server.setReply("/a.png", imageReply(m_red));
    // The first redirect leads to a served image and must be followed. The second points to ftp
    // and must be refused.
    m_server.setReply("/moved", Reply::redirect("/a.png"));
    m_server.setReply("/ftp", Reply::redirect("ftp://127.0.0.1/a.png"));
    struct Case
    {
        const char *path;
        bool shown;
    };
    const Case cases[] = {{"/moved", true}, {"/ftp", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        m_server.clearRequests();
        LogCapture capture(LogLevel::Warning);
        auto cacher = std::make_shared<RecordingCacher>();
        m_view.downloadImage(url(c.path), cacher);
        ASSERT_TRUE(waitUntil([&] { return !cacher->told().isEmpty(); }));
        EXPECT_EQ(m_view.downloadSuccess(), c.shown);
        EXPECT_EQ(capture.count(LogLevel::Warning, "error loading image "), c.shown ? 0 : 1);
        const auto requests = m_server.requests();
        // A followed redirect makes two requests, the redirect and its target. A refused one makes
        // only the first.
        ASSERT_EQ(requests.size(), c.shown ? 2u : 1u);
        for (const TmwTest::LoggedRequest &r : requests)
            EXPECT_EQ(r.headers.value("user-agent"), WebFetch::userAgent()) << r.path.toStdString();
    }
}

TEST_F(QxImageViewTest, TheCacheIsAskedOffTheGuiThreadFirst)
{
    // A hit: shown without a request, the cacher is told nothing.
    auto hit = std::make_shared<RecordingCacher>(m_blue);
    m_view.downloadImage(url("/a.png"), hit);
    ASSERT_TRUE(waitUntil([this] { return m_view.downloadSuccess(); }));
    EXPECT_TRUE(sameImage(m_view.image(), m_blue));
    EXPECT_EQ(hit->asked(), 1);
    // The cache read happens on a thread other than the GUI thread.
    EXPECT_FALSE(hit->askedOnGuiThread());
    EXPECT_TRUE(settled());
    spinFor(50);
    EXPECT_TRUE(hit->told().isEmpty());
    // A cache hit makes no request at all.
    EXPECT_EQ(m_server.requestCount(), 0);

    // A miss: fetched, and the fetched image handed to the cacher.
    m_server.setReply("/a.png", imageReply(m_red));
    auto miss = std::make_shared<RecordingCacher>();
    m_view.downloadImage(url("/a.png"), miss);
    ASSERT_TRUE(waitUntil([&] { return !miss->told().isEmpty(); }));
    EXPECT_TRUE(sameImage(miss->told().first(), m_red));
    EXPECT_TRUE(sameImage(m_view.image(), m_red));
    EXPECT_TRUE(m_view.downloadSuccess());
    EXPECT_EQ(m_server.requestCount("/a.png"), 1);
}

TEST_F(QxImageViewTest, ALateCacheAnswerNeverReplacesANewerLoad)
{
    m_server.setReply("/b.png", imageReply(m_blue));
    // This cacher holds red and blocks on its read until released.
    auto slow = std::make_shared<RecordingCacher>(m_red, true);
    m_view.downloadImage(url("/a.png"), slow);
    // Once the read has begun, the view is stuck waiting on the cache for /a.png.
    ASSERT_TRUE(waitUntil([&] { return slow->asked() == 1; }));
    // The newer load of /b.png starts while the cache read for /a.png is still blocked.
    m_view.setUrl(url("/b.png"));
    ASSERT_TRUE(waitUntil([this] { return m_view.downloadSuccess(); }));
    // The red answer is released only after blue is shown.
    slow->release();
    spinFor(200);
    EXPECT_TRUE(sameImage(m_view.image(), m_blue));
    // The stale answer is discarded: the cacher is told nothing and /a.png is never fetched.
    EXPECT_TRUE(slow->told().isEmpty());
    EXPECT_EQ(m_server.requestCount("/a.png"), 0);
}

TEST_F(QxImageViewTest, APressGoesToTheTargetOrOnToTheParent)
{
    // Counts the presses that the view passes on to its parent.
    struct Parent : QWidget
    {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } parent;
    struct Target : QObject
    {
        int actions = 0;
        void open() { ++actions; }
    };
    auto *view = new QxImageView(&parent);
    view->setGeometry(10, 10, 100, 100);
    ASSERT_TRUE(TmwTest::showOffscreen(&parent, QSize(200, 200)));

    TmwTest::sendMouse(view, QEvent::MouseButtonPress, QPointF(50, 50));
    EXPECT_EQ(parent.presses, 1);

    auto target = std::make_unique<Target>();
    // With a live target set, the press calls the target's method and is not passed to the parent.
    view->setAction(target.get(), &Target::open);
    TmwTest::sendMouse(view, QEvent::MouseButtonPress, QPointF(50, 50));
    EXPECT_EQ(target->actions, 1); // on the press, not the release
    EXPECT_EQ(parent.presses, 1);

    target.reset(); // a gone target: the press is the base view's again
    TmwTest::sendMouse(view, QEvent::MouseButtonPress, QPointF(50, 50));
    EXPECT_EQ(parent.presses, 2);
}

TEST_F(QxImageViewTest, PaintsTheImageFittedAndTheSpinnerCentred)
{
    m_server.setReply("/slow.png", imageReply(m_blue, 300));
    QWidget window;
    auto *view = new QxImageView(&window);
    // Scales the image up or down, keeping its aspect ratio, to fit the view.
    view->setScaling(QxImageView::Scaling::ProportionallyUpOrDown);
    view->setGeometry(0, 0, 1000, 780);
    ASSERT_TRUE(TmwTest::showOffscreen(&window, QSize(1000, 780)));
    view->setUrl(url("/slow.png"));
    ASSERT_NE(view->progressIndicator(), nullptr);
    // The spinner is centred in the view while the load is pending.
    EXPECT_EQ(view->progressIndicator()->geometry().center(), view->rect().center());
    TmwTest::grabToPng(&window, "image-view-loading");
    ASSERT_TRUE(waitUntil([&] { return view->downloadSuccess(); }));
    const QImage shown = window.grab().toImage();
    TmwTest::grabToPng(&window, "image-view-wide");
    // 80 × 20 fitted into 1000 × 780: 1000 × 250, centred vertically.
    EXPECT_EQ(shown.pixel(500, 390), qRgb(30, 30, 220));
    // The fitted band runs from y = (780 − 250) / 2 = 265 to 515, so y = 200 lies above it.
    EXPECT_NE(shown.pixel(500, 200), qRgb(30, 30, 220));

    // An empty address switches to the failure image, which is then grabbed in a narrow window.
    view->setUrl(QString());
    window.resize(300, 780);
    view->setGeometry(0, 0, 300, 780);
    TmwTest::grabToPng(&window, "image-view-failure-narrow");
}
