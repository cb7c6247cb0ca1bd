#include <Tomewick/AboutWindow.h>

#include <Tomewick/ScrollingTextView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/WindowFront.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwCore/QxViews/QxWindowMoveableView.h>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
// The column right of the icon holding title, version, text and buttons.
constexpr qreal kColumnX = 260;
constexpr qreal kColumnWidth = AboutWindow::kWidth - kColumnX - 10;
const QColor kGrey = QColor::fromRgbF(0.64f, 0.64f, 0.64f);
// The strip along the top edge where a title bar would be: the window buttons sit in it.
constexpr qreal kTitleBarHeight = 28;
} // namespace

AboutWindow::Layout AboutWindow::layout()
{
    const qreal w = kWidth;
    const qreal h = kHeight;
    Layout layout;
    layout.icon = QRectF(40, 0, 170, h);
    layout.title = QRectF(kColumnX, 30, kColumnWidth, 30);
    layout.version = QRectF(kColumnX, 65, kColumnWidth, 15);
    layout.scrollText = QRectF(kColumnX, 95, kColumnWidth - 10, 115);
    layout.acknowledgments = QRectF(kColumnX, 214, 150, 30);
    layout.licenseAgreement = QRectF(413, 214, 150, 30);
    // The last two lines along the bottom edge.
    layout.copyright = QRectF(0, h - 36, w, 18);
    layout.contact = QRectF(0, h - 18, w, 18);
    return layout;
}

AboutWindow::AboutWindow(const AppInfo &info)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_info(info)
{
    initWindow();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::initWindow()
{
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QString());
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    const Layout frames = layout();
    // Every subview sits on a background that drags the window: presses that no control
    // takes move it (the scrolling text takes its clicks to pause and resume).
    m_background = QxInitView::create<QxWindowMoveableView>(this);
    Geometry::setFrame(m_background, QRectF(0, 0, kWidth, kHeight));
    QWidget *content = m_background;
    // The window's own buttons over the top-left corner; only closing applies here.
    m_trafficButtons = new QxTrafficButtonsView(content);
    m_trafficButtons->initTrafficButtons();
    m_trafficButtons->layoutTrafficButtons(QRectF(0, 0, kWidth, kTitleBarHeight));
    m_trafficButtons->miniaturizeButton()->setEnabled(false);
    m_trafficButtons->zoomButton()->setEnabled(false);

    m_iconImage = Qx::frameRect(Qx::scaleUpOrDown(new QxImageView(content)), frames.icon);
    m_iconImage->setImage(m_info.icon);

    m_titleTextField = Qx::frameRect(Qx::value(Qx::label(content, 25), m_info.name), frames.title);
    QFont bold = m_titleTextField->font();
    bold.setBold(true);
    m_titleTextField->setFont(bold);

    // The platform's default font, not the label factory's size.
    m_versionTextField = Qx::frameRect(
        Qx::value(Qx::font(Qx::label(content), font()), qtTrId("AboutVersion") + m_info.version),
        frames.version);

    // Sized first, so the text is measured against the view's own bounds.
    m_scrollTextView = Qx::frameRect(new ScrollingTextView(content), frames.scrollText);
    m_scrollTextView->setString(m_info.disclaimer);

    const bool hasWebsite = !m_info.websiteUrl().isEmpty();
    m_acknowledgmentsButton
        = Qx::action(Qx::frameRect(new QPushButton(qtTrId("AboutAcknowledgments"), content),
                                   frames.acknowledgments),
                     this, &AboutWindow::showAcknowledgments);
    m_licenseAgreementButton
        = Qx::action(Qx::frameRect(new QPushButton(qtTrId("AboutLicenseAgreement"), content),
                                   frames.licenseAgreement),
                     this, &AboutWindow::showLicenseAgreement);
    m_acknowledgmentsButton->setEnabled(hasWebsite);
    m_licenseAgreementButton->setEnabled(hasWebsite);

    m_copyRightTextField = Qx::frameRect(
        Qx::value(Qx::color(Qx::center(Qx::label(content, 12)), kGrey), m_info.copyright),
        frames.copyright);

    // Left out when no contact address is configured.
    if (!m_info.email.isEmpty()) {
        m_contactTextField = Qx::frameRect(Qx::color(Qx::value(Qx::center(Qx::label(content, 11)),
                                                               qtTrId("AboutEmail") + m_info.email),
                                                     kGrey),
                                           frames.contact);
        m_contactTextField->setObjectName(QStringLiteral("contactLine"));
    }
    m_trafficButtons->raise();
}

void AboutWindow::makeKeyAndOrderFront()
{
    if (!isVisible())
        m_scrollTextView->startScrollText();
    WindowFront::bringToFront(this);
}

void AboutWindow::orderFront()
{
    if (!isVisible())
        m_scrollTextView->startScrollText();
    show();
    raise();
}

void AboutWindow::center()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    move(Geometry::rounded(Geometry::centered(size(), screen->availableGeometry())).topLeft());
}

void AboutWindow::showAcknowledgments()
{
    openWebsite();
}

void AboutWindow::showLicenseAgreement()
{
    openWebsite();
}

void AboutWindow::openWebsite() const
{
    const QUrl url = m_info.websiteUrl();
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    m_scrollTextView->stopScrollText();
    QWidget::closeEvent(event);
}
