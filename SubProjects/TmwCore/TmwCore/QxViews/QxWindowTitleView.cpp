/*
 * Builds a title bar whose traffic buttons start hidden on the bar itself; layoutTrafficView moves
 * them into the container, shows them and sets them in a row. Each paint queues one such layout
 * for the next event-loop turn, so frames come back after any change. A release that ends no drag
 * and is a double click zooms the host window.
 */
#include <TmwCore/QxViews/QxWindowTitleView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

QxWindowTitleView::QxWindowTitleView(QWidget *parent)
    : QxWindowMoveableView(parent)
{ }

QxWindowTitleView *QxWindowTitleView::forWindow(QWidget *window)
{
    auto *bar = QxInitView::create<QxWindowTitleView>(window);
    // Held from the start; they enter the container at the first layout.
    bar->m_closeButton = new QxTrafficButton(QxTrafficButton::Kind::Close, bar);
    bar->m_miniaturizeButton = new QxTrafficButton(QxTrafficButton::Kind::Minimize, bar);
    bar->m_zoomButton = new QxTrafficButton(QxTrafficButton::Kind::Zoom, bar);
    for (QxTrafficButton *button :
         {bar->m_closeButton.data(), bar->m_miniaturizeButton.data(), bar->m_zoomButton.data()})
        button->hide();
    bar->m_trafficButtonView = new QxColorView(bar);
    bar->m_titleView = new QWidget(bar);
    // The container starts at the bar's top-left with the default 67 x 45 size; later layouts keep
    // its position and change only its size.
    Geometry::setFrame(bar->m_trafficButtonView, {0, 0, bar->m_trafficViewWidth, bar->m_height});
    return bar;
}

QxWindowTitleView::~QxWindowTitleView() = default;

void QxWindowTitleView::setHeight(qreal height)
{
    m_height = height;
    layoutTrafficView();
}

void QxWindowTitleView::layoutTrafficView()
{
    const QWidget *window = QxTrafficButtonsView::hostWindow(this);
    if (window && window->isFullScreen())
        return;
    checkTrafficButtonInView();
    const qreal y = (m_height - QxTrafficButton::Size.height()) * 0.5;
    // Buttons sit TrafficButtonSpace apart after a 7-point inset: for a button width w, x is 7,
    // then 13 + w, then 19 + 2w, and y centres them vertically in the bar.
    qreal x = TrafficButtonSpace + 1;
    for (QxTrafficButton *button :
         {m_closeButton.data(), m_miniaturizeButton.data(), m_zoomButton.data()}) {
        if (!button)
            continue;
        const QRectF frame(QPointF(x, y), QxTrafficButton::Size);
        // Frames are set only when they differ, so the layout queued after each paint does no
        // geometry work once everything is in place.
        if (Geometry::frame(button) != frame)
            Geometry::setFrame(button, frame);
        x += QxTrafficButton::Size.width() + TrafficButtonSpace;
    }
    if (m_trafficButtonView) {
        const QRectF frame = Geometry::frame(m_trafficButtonView);
        if (frame.size() != QSizeF(m_trafficViewWidth, m_height))
            Geometry::setFrame(m_trafficButtonView,
                               QRectF(frame.topLeft(), QSizeF(m_trafficViewWidth, m_height)));
    }
}

bool QxWindowTitleView::checkTrafficButtonInView()
{
    bool allIn = true;
    for (QxTrafficButton *button :
         {m_closeButton.data(), m_miniaturizeButton.data(), m_zoomButton.data()}) {
        // With no container nothing moves and the answer is true.
        if (!button || !m_trafficButtonView || button->parentWidget() == m_trafficButtonView)
            continue;
        button->setParent(m_trafficButtonView);
        // Reparenting leaves a Qt widget hidden, so it has to be shown again.
        button->show();
        allIn = false;
    }
    return allIn;
}

void QxWindowTitleView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0, 122, 255));
    painter.end();
    // Every redraw also takes the buttons back, once the paint is over.
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    // With the bar as context object, the queued call is dropped if the bar is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutQueued = false;
            layoutTrafficView();
        },
        Qt::QueuedConnection);
}

void QxWindowTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    // Read before the base class handles the release, so it describes the gesture that just ended;
    // a drag never zooms.
    const bool dragged = isDragging();
    QxWindowMoveableView::mouseReleaseEvent(event);
    if (dragged)
        return;
    event->accept();
    QWidget *window = QxTrafficButtonsView::hostWindow(this);
    if (clickCount() == 2 && window)
        QxTrafficButton::perform(QxTrafficButton::Kind::Zoom, window);
}
