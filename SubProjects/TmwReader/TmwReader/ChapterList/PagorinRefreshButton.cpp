/*
 * Builds the refresh control when initView() runs: a spinner and a borderless icon button stacked
 * in the same 20x20 square. The control itself is resized to that square at its current position.
 * startLoading() and stopLoading() then choose which of the two is seen.
 */
#include <TmwReader/ChapterList/PagorinRefreshButton.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/Spinner.h>
#include <TmwReader/ChapterList/ReaderViewImages.h>

PagorinRefreshButton::PagorinRefreshButton(QWidget *parent)
    : QxInitView(parent)
{ }

PagorinRefreshButton::~PagorinRefreshButton() = default;

void PagorinRefreshButton::initView()
{
    const QRectF square(QPointF(0, 0), Size);
    m_progressIndicator = new Spinner(this);
    Geometry::setFrame(m_progressIndicator, square);
    m_refreshButton = new QToolButton(this);
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setFocusPolicy(Qt::NoFocus);
    m_refreshButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_refreshButton->setIcon(ReaderViewImages::icon(QStringLiteral("transfer-retry-selected")));
    // The icon is 18x18, 2 px short of the square.
    m_refreshButton->setIconSize(Size.toSize() - QSize(2, 2));
    m_refreshButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    Geometry::setFrame(m_refreshButton, square);
    Geometry::setFrame(this, QRectF(Geometry::frame(this).topLeft(), Size));
}

void PagorinRefreshButton::startLoading()
{
    // Before initView() the inner widgets do not exist, so this does nothing.
    if (!m_refreshButton)
        return;
    m_refreshButton->hide();
    m_progressIndicator->startAnimation();
}

void PagorinRefreshButton::stopLoading()
{
    if (!m_refreshButton)
        return;
    // The spinner stops before the button comes back, so the two never show together.
    m_progressIndicator->stopAnimation();
    m_refreshButton->show();
}
