/*
 * Tests the scrolling disclaimer view, the About window that hosts it, and AppInfo with
 * GoogleTest. The view's text rectangle is checked in a y-up frame: it starts with its top on the
 * bottom edge, each drawScrollText() raises it by one, and once it has wholly left the view it
 * restarts just below; a 30 ms timer drives the steps and a click toggles them. The window tests
 * cover its fixed layout, the text taken from AppInfo, which websites enable the two buttons, and
 * how closing and reshowing affect scrolling.
 */
#include "UrlRecorder.h"

#include <Tomewick/AboutWindow.h>
#include <Tomewick/ScrollingTextView.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <TmwCore/QxViews/QxImageView.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Text rectangles are checked in the bottom-left frame the scrolling rules use (y up,
// the view's bottom edge at 0); the view is 300 x 115 as in the About window.
namespace {

// Both the view's height and, in the y-up frame, the y at which the text's lower edge reaches the
// top edge and the text has left.
constexpr qreal kViewHeight = 115;

// Sized as the About window's text view before the text is set; the view starts idle, with no
// timer.
std::unique_ptr<ScrollingTextView> makeView(const QString &text)
{
    auto view = std::make_unique<ScrollingTextView>();
    view->resize(300, static_cast<int>(kViewHeight));
    view->setString(text);
    return view;
}

// Wraps within 300 pixels, so its measured height is that of a few lines; the tests read the
// height from the view rather than fixing it.
const QString kText = QStringLiteral(
    "Several lines of a disclaimer, long enough to wrap into more than one line within the "
    "three hundred pixels of the view, so that its height is that of a few lines.");

AppInfo sampleInfo()
{
    AppInfo info;
    info.name = QStringLiteral("Tomewick");
    info.version = QStringLiteral("1.2.3");
    info.disclaimer = kText;
    info.icon = AppInfo::bundle().icon;
    return info;
}

} // namespace

TEST(ScrollingTextViewTest, SetStringPlacesTheTextJustBelowTheBottomEdge)
{
    // The empty string is tested too and still gets a height of at least 10, so it scrolls like
    // any text.
    for (const QString &text : {kText, QString()}) {
        const auto view = makeView(text);
        const QRectF rect = view->textRect();
        EXPECT_GE(rect.height(), 10) << qPrintable(text);
        // y equal to minus the height puts the text's top exactly on the bottom edge, at 0.
        EXPECT_EQ(rect.y(), -rect.height()) << qPrintable(text);
        // The same place in the widget's own frame: the text's top at the view's height.
        EXPECT_EQ(view->textRectInView().top(), kViewHeight);
        EXPECT_FALSE(view->isTextScrolling());
        EXPECT_EQ(view->timer(), nullptr);
    }
    // A longer text is taller, and the whole text is measured, not cut at the view.
    const auto shortView = makeView(QStringLiteral("One line."));
    // Eight copies must outgrow the 115-pixel view, showing the measurement is not clipped to it.
    const auto longView = makeView(kText.repeated(8));
    EXPECT_GT(longView->textRect().height(), kViewHeight);
    EXPECT_GT(longView->textRect().height(), shortView->textRect().height());
}

TEST(ScrollingTextViewTest, EachTickMovesUpByOneAndWrapsOnceTheTextHasLeft)
{
    const auto view = makeView(kText);
    const qreal h = view->textRect().height();
    struct Case
    {
        const char *what;
        qreal startY;
        qreal expectedY;
    };
    // Each tick adds 1 to y while the text is in range, so with h the height, -h goes to -h + 1
    // and 114 to 115. A start at 115 or beyond, or below -h, first resets to -h and then steps,
    // giving -h + 1.
    const Case cases[] = {
        {.what = "just below the bottom edge (touching it)", .startY = -h, .expectedY = -h + 1},
        {.what = "rising into the view", .startY = -h + 1, .expectedY = -h + 2},
        {.what = "inside the view", .startY = 20, .expectedY = 21},
        {.what = "last line still inside", .startY = kViewHeight - 1, .expectedY = kViewHeight},
        {.what = "wholly above the top edge", .startY = kViewHeight, .expectedY = -h + 1},
        {.what = "far above", .startY = kViewHeight + 500, .expectedY = -h + 1},
        {.what = "far below", .startY = -h - 300, .expectedY = -h + 1},
    };
    for (const Case &c : cases) {
        QRectF rect = view->textRect();
        rect.moveTop(c.startY);
        view->setTextRect(rect);
        view->drawScrollText();
        EXPECT_EQ(view->textRect().y(), c.expectedY) << c.what;
        EXPECT_EQ(view->textRect().height(), h) << c.what;
    }
}

TEST(ScrollingTextViewTest, StartMovesOneStepAtOnceAndNeverTwice)
{
    const auto view = makeView(kText);
    const qreal h = view->textRect().height();
    // Starting takes one step at once, before the first 30 ms tick.
    view->startScrollText();
    ASSERT_TRUE(view->isTextScrolling());
    ASSERT_NE(view->timer(), nullptr);
    EXPECT_EQ(view->timer()->interval(), 30);
    EXPECT_EQ(view->textRect().y(), -h + 1);

    QTimer *const timer = view->timer();
    view->startScrollText();
    EXPECT_EQ(view->timer(), timer) << "no second timer";
    EXPECT_EQ(view->textRect().y(), -h + 1) << "no extra step";

    // Stopping deletes the timer rather than pausing it, and a second stop leaves the position
    // alone.
    view->stopScrollText();
    EXPECT_FALSE(view->isTextScrolling());
    EXPECT_EQ(view->timer(), nullptr);
    const qreal stoppedAt = view->textRect().y();
    view->stopScrollText();
    EXPECT_EQ(view->textRect().y(), stoppedAt) << "stopping an idle view changes nothing";
}

TEST(ScrollingTextViewTest, TheTimerKeepsTheTextRising)
{
    const auto view = makeView(kText);
    view->startScrollText();
    const qreal first = view->textRect().y();
    // Three ticks of 30 ms, waited for rather than timed.
    EXPECT_TRUE(TmwTest::waitUntil([&] { return view->textRect().y() >= first + 3; }));
    view->stopScrollText();
    const qreal stopped = view->textRect().y();
    // 120 ms would be four ticks; no movement shows the timer is gone.
    TmwTest::spinFor(120);
    EXPECT_EQ(view->textRect().y(), stopped);
}

TEST(ScrollingTextViewTest, EmptyTextScrollsLikeAnyOther)
{
    const auto view = makeView(QString());
    const qreal h = view->textRect().height();
    view->startScrollText();
    view->drawScrollText();
    // Two steps from -h: one from starting, one from the explicit draw.
    EXPECT_EQ(view->textRect().y(), -h + 2);
    view->stopScrollText();
}

TEST(ScrollingTextViewTest, AClickTogglesAndTheRestartMovesOneStep)
{
    const auto view = makeView(kText);
    // Shown at the About window's size so the clicks at (150, 60) land inside it.
    ASSERT_TRUE(TmwTest::showOffscreen(view.get(), QSize(300, 115)));
    view->startScrollText();
    TmwTest::clickAt(view.get(), QPointF(150, 60));
    EXPECT_FALSE(view->isTextScrolling());
    const qreal paused = view->textRect().y();
    TmwTest::clickAt(view.get(), QPointF(150, 60), 5000);
    EXPECT_TRUE(view->isTextScrolling());
    // A click that restarts scrolling takes the same immediate step as startScrollText, so the
    // text sits one above where it paused.
    EXPECT_EQ(view->textRect().y(), paused + 1);
    view->stopScrollText();
}

TEST(ScrollingTextViewTest, FontIsLucidaGrandeOrTheDefaultAtTen)
{
    const QFont font = ScrollingTextView::scrollFont();
    EXPECT_EQ(font.pixelSize(), 10);
    // The family depends on what this machine has installed; the pixel size does not.
    if (QFontDatabase::hasFamily(QStringLiteral("Lucida Grande")))
        EXPECT_EQ(font.family(), QStringLiteral("Lucida Grande"));
    else
        EXPECT_EQ(font.family(), QFont().family());
    const auto view = makeView(kText);
    EXPECT_EQ(view->textFont(), font);
}

TEST(AboutWindowTest, FixedWhiteWindowWithItsFramesInTopLeftCoordinates)
{
    AboutWindow window(sampleInfo());
    // Equal minimum and maximum fix the window at 580 x 280.
    EXPECT_EQ(window.minimumSize(), QSize(580, 280));
    EXPECT_EQ(window.maximumSize(), QSize(580, 280));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    // Not deleted on close, so the one window can be closed and shown again, as the later tests
    // do.
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));

    struct Case
    {
        const char *what;
        const QWidget *widget;
        QRect expected;
    };
    const Case cases[] = {
        {.what = "icon", .widget = window.iconImage(), .expected = QRect(40, 0, 170, 280)},
        {.what = "title", .widget = window.titleTextField(), .expected = QRect(260, 30, 310, 30)},
        {.what = "version",
         .widget = window.versionTextField(),
         .expected = QRect(260, 65, 310, 15)},
        {.what = "text", .widget = window.scrollTextView(), .expected = QRect(260, 95, 300, 115)},
        {.what = "first button",
         .widget = window.acknowledgmentsButton(),
         .expected = QRect(260, 214, 150, 30)},
        {.what = "second button",
         .widget = window.licenseAgreementButton(),
         .expected = QRect(413, 214, 150, 30)},
        {.what = "copyright",
         .widget = window.copyRightTextField(),
         .expected = QRect(0, 244, 580, 18)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.widget->geometry(), c.expected) << c.what;
    EXPECT_EQ(window.iconImage()->scaling(), QxImageView::Scaling::ProportionallyUpOrDown);
    EXPECT_FALSE(window.iconImage()->image().isNull());

    EXPECT_EQ(window.titleTextField()->text(), QStringLiteral("Tomewick"));
    EXPECT_EQ(window.titleTextField()->font().pixelSize(), 25);
    EXPECT_TRUE(window.titleTextField()->font().bold());
    EXPECT_EQ(window.versionTextField()->text(), QStringLiteral("Version 1.2.3"));
    EXPECT_EQ(window.acknowledgmentsButton()->text(), QStringLiteral("Acknowledgments"));
    EXPECT_EQ(window.licenseAgreementButton()->text(), QStringLiteral("License Agreement"));
    EXPECT_EQ(window.scrollTextView()->attributedString(), kText);
    // Measured against the view's own 300 x 115 bounds.
    EXPECT_LE(window.scrollTextView()->textRect().width(), 300);
    // Every label is plain text, so AppInfo values are shown as written and never read as markup.
    for (const QLabel *label : window.findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(AboutWindowTest, MissingValuesLeaveTheirLinesBareAndTheButtonsDisabled)
{
    AppInfo info = sampleInfo();
    info.version.clear();
    AboutWindow window(info);
    // The prefix stays, with its trailing space, when the version is empty.
    EXPECT_EQ(window.versionTextField()->text(), QStringLiteral("Version "));
    EXPECT_TRUE(window.copyRightTextField()->text().isEmpty());
    // With no email there is no contact label at all, neither in the field nor among the children.
    EXPECT_EQ(window.contactTextField(), nullptr);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("contactLine")), nullptr);
    EXPECT_FALSE(window.acknowledgmentsButton()->isEnabled());
    EXPECT_FALSE(window.licenseAgreementButton()->isEnabled());

    // Calling the actions directly, not through the disabled buttons, still opens nothing.
    UrlRecorder recorder;
    window.showAcknowledgments();
    window.showLicenseAgreement();
    EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST(AboutWindowTest, ConfiguredValuesAreShownAndBothButtonsOpenTheOneWebsite)
{
    AppInfo info = sampleInfo();
    info.copyright = QStringLiteral("Copyright 2026 The Tomewick authors");
    info.email = QStringLiteral("hello@tomewick.test");
    info.website = QStringLiteral("https://books.tomewick.test/");
    AboutWindow window(info);
    EXPECT_EQ(window.copyRightTextField()->text(), info.copyright);
    ASSERT_NE(window.contactTextField(), nullptr);
    EXPECT_EQ(window.contactTextField()->text(), QStringLiteral("Email: hello@tomewick.test"));
    EXPECT_EQ(window.contactTextField()->geometry(), QRect(0, 262, 580, 18));
    EXPECT_EQ(window.copyRightTextField()->font().pixelSize(), 12);
    EXPECT_EQ(window.contactTextField()->font().pixelSize(), 11);

    UrlRecorder recorder;
    ASSERT_TRUE(window.acknowledgmentsButton()->isEnabled());
    window.acknowledgmentsButton()->click();
    window.licenseAgreementButton()->click();
    ASSERT_EQ(recorder.opened.size(), 2);
    // Both buttons open the website as given.
    EXPECT_EQ(recorder.opened.at(0), QUrl(info.website));
    EXPECT_EQ(recorder.opened.at(1), QUrl(info.website));
}

TEST(AboutWindowTest, OnlyAWebAddressWithAHostIsOpened)
{
    struct Case
    {
        const char *website;
        bool opens;
    };
    // Both addresses with a scheme and a host open; an empty value, a file or script scheme, a
    // scheme with no host, and a host with no scheme do not, and the button is enabled exactly
    // when the address opens.
    const Case cases[] = {
        {.website = "http://books.tomewick.test", .opens = true},
        {.website = "https://books.tomewick.test/home?a=1", .opens = true},
        {.website = "", .opens = false},
        {.website = "file:///etc/passwd", .opens = false},
        {.website = "javascript:alert(1)", .opens = false},
        {.website = "https://", .opens = false},
        {.website = "books.tomewick.test", .opens = false},
    };
    for (const Case &c : cases) {
        AppInfo info = sampleInfo();
        info.website = QString::fromUtf8(c.website);
        AboutWindow window(info);
        UrlRecorder recorder;
        window.showLicenseAgreement();
        // The action is called directly, so a refused address is seen not to open even past the
        // disabled button.
        EXPECT_EQ(window.licenseAgreementButton()->isEnabled(), c.opens) << c.website;
        EXPECT_EQ(recorder.opened.size(), c.opens ? 1 : 0) << c.website;
    }
}

TEST(AboutWindowTest, ClosingStopsTheTextAndShowingAgainResumesWhereItStood)
{
    AboutWindow window(sampleInfo());
    ScrollingTextView *text = window.scrollTextView();
    const qreal h = text->textRect().height();
    // Showing starts scrolling, so y has already taken at least one step from -h.
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(TmwTest::waitUntil([&] { return window.isVisible(); }));
    EXPECT_TRUE(text->isTextScrolling());
    EXPECT_GE(text->textRect().y(), -h + 1);
    // Waits for a few more ticks so the resumed position differs from the starting one.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return text->textRect().y() >= -h + 4; }));

    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(text->isTextScrolling());
    EXPECT_EQ(text->timer(), nullptr);
    const qreal stoppedAt = text->textRect().y();

    window.makeKeyAndOrderFront();
    EXPECT_TRUE(text->isTextScrolling());
    // Reshowing resumes from where it stopped plus the one immediate step; it is not reset to -h.
    EXPECT_EQ(text->textRect().y(), stoppedAt + 1) << "resumes, not from below the bottom edge";
    window.close();
}

// Showing it again while it is visible or minimised brings it to the front as it is: a text
// paused by a click stays paused. A minimised window stayed minimised.
TEST(AboutWindowTest, ShowingAVisibleOrMinimisedWindowBringsItBackAndLeavesAPausedTextPaused)
{
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "visible");
        AboutWindow window(sampleInfo());
        window.makeKeyAndOrderFront();
        ASSERT_TRUE(TmwTest::waitUntil([&] { return window.isVisible(); }));
        ScrollingTextView *text = window.scrollTextView();
        // The click pauses the text; unlike a closed window, a visible or minimised one is only
        // raised, so the pause holds.
        TmwTest::clickAt(text, QPointF(100, 50));
        ASSERT_FALSE(text->isTextScrolling());
        const qreal pausedAt = text->textRect().y();
        if (minimised) {
            window.showMinimized();
            ASSERT_TRUE(window.isMinimized());
        }
        window.makeKeyAndOrderFront();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(TmwTest::waitUntil([&] { return QApplication::activeWindow() == &window; }));
        window.orderFront();
        EXPECT_FALSE(text->isTextScrolling());
        EXPECT_EQ(text->textRect().y(), pausedAt);
        window.close();
    }
}

TEST(AppInfoTest, TheBundleCarriesTheBuildsNameVersionIconAndDisclaimer)
{
    AppInfo::applyToApplication();
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    const AppInfo info = AppInfo::bundle();
    EXPECT_EQ(info.name, QStringLiteral("Tomewick"));
    // The version must be three dot-separated numbers, such as 1.2.3.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(info.version).hasMatch())
        << qPrintable(info.version);
    EXPECT_FALSE(info.icon.isNull());
    EXPECT_GE(info.icon.width(), 128);
    EXPECT_TRUE(info.disclaimer.contains(QStringLiteral("Tomewick")));
}

TEST(AppInfoTest, ADisclaimerThatIsMissingOrNotUtf8ReadsAsEmpty)
{
    QTemporaryDir dir;
    // Writes the bytes and returns the path; the QFile closes when the lambda returns, so the data
    // is on disk before it is read.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(AppInfo::readDisclaimer(write(QStringLiteral("good"), "caf\xc3\xa9")),
              QStringLiteral("caf\u00e9"));
    // Bytes that are not valid UTF-8 give an empty string rather than a partly decoded one; a
    // missing file reads empty too.
    EXPECT_EQ(AppInfo::readDisclaimer(write(QStringLiteral("bad"), "caf\xe9 \xff")), QString());
    EXPECT_EQ(AppInfo::readDisclaimer(dir.filePath(QStringLiteral("missing"))), QString());
}
