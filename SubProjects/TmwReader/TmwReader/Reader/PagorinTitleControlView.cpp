/*
 * Builds and arranges the title bar's control strip: initView creates a chapter-list tool button
 * and a refresh button, and a traffic-buttons view is handed in later through
 * setTrafficButtonsView, which reparents it to the strip and raises it. layoutSubviews places the
 * traffic buttons first, then lines up the list button and the refresh button to their right, each
 * centred vertically. paintEvent fills the repainted rectangle with a grey vertical gradient.
 * visibleButtons collects those of these widgets that are still children of the strip and visible
 * within it, and the title view cuts them out of its text hit area.
 */
#include <TmwReader/Reader/PagorinTitleControlView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwReader/ChapterList/PagorinRefreshButton.h>
#include <TmwReader/ChapterList/ReaderViewImages.h>

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

PagorinTitleControlView::PagorinTitleControlView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinTitleControlView::~PagorinTitleControlView() = default;

void PagorinTitleControlView::initView()
{
    // The buttons are children of the strip, so they are deleted with it, and the QPointer fields
    // then read null.
    m_chapterListButton = new QToolButton(this);
    m_chapterListButton->setObjectName(QStringLiteral("chapterListButton"));
    m_chapterListButton->setAutoRaise(true);
    // With NoFocus, clicking a strip button does not take keyboard focus.
    m_chapterListButton->setFocusPolicy(Qt::NoFocus);
    m_chapterListButton->setIcon(ReaderViewImages::icon(QStringLiteral("directory")));
    m_chapterListButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 2px; }"));
    // layoutSubviews keeps this button at whatever size it already has and only moves it.
    m_refreshChapterButton = QxInitView::create<PagorinRefreshButton>(this);
}

void PagorinTitleControlView::setTrafficButtonsView(QxTrafficButtonsView *view)
{
    // The old view is deleted only when a different one arrives, so passing the same view again
    // just re-parents and re-raises it. Passing null deletes the old view and leaves none, and
    // layout then starts the buttons at x = 0.
    if (m_trafficButtonsView && m_trafficButtonsView != view)
        delete m_trafficButtonsView.data();
    m_trafficButtonsView = view;
    if (!view)
        return;
    // In Qt, reparenting a widget hides it, so it must be shown again afterwards.
    view->setParent(this);
    view->show();
    view->raise();
}

QList<QWidget *> PagorinTitleControlView::visibleButtons() const
{
    QList<QWidget *> candidates;
    if (m_trafficButtonsView) {
        candidates << m_trafficButtonsView->closeButton()
                   << m_trafficButtonsView->miniaturizeButton()
                   << m_trafficButtonsView->zoomButton();
    }
    candidates << m_chapterListButton << m_refreshChapterButton;
    QList<QWidget *> shown;
    for (QWidget *button : std::as_const(candidates)) {
        // A null pointer (a deleted button) is dropped first. isAncestorOf drops a button that has
        // moved to another parent. isVisibleTo(this) judges visibility relative to the strip, so
        // the result does not depend on whether the window itself is shown.
        if (button && isAncestorOf(button) && button->isVisibleTo(this))
            shown.append(button);
    }
    return shown;
}

void PagorinTitleControlView::layoutSubviews(const QSizeF &size)
{
    qreal x = 0;
    if (m_trafficButtonsView) {
        m_trafficButtonsView->layoutTrafficButtons(QRectF(QPointF(0, 0), size));
        // The list button starts at the traffic view's right edge, plus m_offsetX.
        x = Geometry::frame(m_trafficButtonsView).right();
    }
    // Example: a height of 40 with a rate of 0.8 gives a 32-pixel square at y = (40 - 32) / 2 = 4.
    // If the traffic view ends at x = 70, the square starts at 90.
    const qreal side = m_buttonHeightRate * size.height();
    const QRectF listFrame(x + m_offsetX, (size.height() - side) * 0.5, side, side);
    Geometry::setFrame(m_chapterListButton, listFrame);
    // The icon is 4 pixels smaller than the square, matching the 2-pixel padding on each side in
    // the style sheet; in the example it is 28x28.
    m_chapterListButton->setIconSize(QSizeF(side - 4, side - 4).toSize());
    const QSizeF refreshSize = Geometry::frame(m_refreshChapterButton).size();
    // The refresh button goes m_offsetX past the list button: 90 + 32 + 20 = 142 in the example.
    // It is centred on its own height.
    Geometry::setFrame(
        m_refreshChapterButton,
        QRectF(QPointF(listFrame.right() + m_offsetX, (size.height() - refreshSize.height()) * 0.5),
               refreshSize));
}

void PagorinTitleControlView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF area(event->rect());
    // The gradient runs from the top to the bottom of the repainted rectangle, 245 grey at the top
    // and 225 at the bottom.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, QColor(245, 245, 245));
    gradient.setColorAt(1, QColor(225, 225, 225));
    painter.fillRect(area, gradient);
}
