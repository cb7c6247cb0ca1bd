#include <TmwCore/Platform/Popover.h>

#include <QApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    resize(m_contentSize);
    // Moves without a button outside the popover reach it only so.
    setMouseTracking(true);
}

Popover::~Popover() = default;

void Popover::setContentSize(const QSize &size)
{
    m_contentSize = size;
    resize(size);
}

void Popover::setContentWidget(QWidget *content)
{
    if (m_content == content) {
        return;
    }
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(contentRect());
        content->show();
    }
}

QRect Popover::placement(const QRect &anchorGlobal, const QSize &size, const QRect &available)
{
    if (available.isEmpty()) {
        return QRect(QPoint(anchorGlobal.x() + (anchorGlobal.width() - size.width()) / 2,
                            anchorGlobal.bottom() + 1),
                     size);
    }
    const int width = std::min(size.width(), available.width());
    const int left = std::clamp(anchorGlobal.x() + (anchorGlobal.width() - width) / 2,
                                available.left(), available.right() + 1 - width);
    // The room on each side of the anchor, counted only inside the available area (an
    // anchor partly off it leaves the room that is on it).
    const int end = available.bottom() + 1;
    const int belowTop = std::clamp(anchorGlobal.bottom() + 1, available.top(), end);
    const int aboveEnd = std::clamp(anchorGlobal.top(), available.top(), end);
    const int roomBelow = end - belowTop;
    const int roomAbove = aboveEnd - available.top();
    if (size.height() <= roomBelow) {
        return QRect(left, belowTop, width, size.height());
    }
    if (size.height() <= roomAbove) {
        return QRect(left, aboveEnd - size.height(), width, size.height());
    }
    // Held whole on neither side: shortened to the roomier one, where the content scrolls.
    if (roomBelow > 0 && roomBelow >= roomAbove) {
        return QRect(left, belowTop, width, roomBelow);
    }
    if (roomAbove > 0) {
        return QRect(left, available.top(), width, roomAbove);
    }
    // The anchor fills the whole height: over it, still on the screen.
    return QRect(left, available.top(), width, std::min(size.height(), available.height()));
}

void Popover::showRelativeTo(QWidget *anchor)
{
    if (isShown()) {
        return;
    }
    QRect available;
    QRect anchorGlobal;
    if (anchor) {
        anchorGlobal = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        if (const QScreen *screen = anchor->screen()) {
            available = screen->availableGeometry();
        }
    }
    setGeometry(placement(anchorGlobal, m_contentSize, available));
    show();
}

void Popover::closePopover()
{
    if (isShown()) {
        hide();
    }
}

void Popover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content) {
        m_content->setGeometry(contentRect());
    }
}

QRect Popover::contentRect() const
{
    return rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
}

void Popover::paintEvent(QPaintEvent *)
{
    // A hairline edge: without it the popover melts into a white page under it.
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 80));
    painter.setBrush(palette().window());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Popover::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const QPointF global = event->globalPosition();
    QWidget *under = rect().contains(event->position().toPoint())
        ? nullptr
        : QApplication::widgetAt(global.toPoint());
    hoverOutside(under && under->window() != this ? under : nullptr, global);
}

void Popover::hoverOutside(QWidget *under, const QPointF &global)
{
    if (under == m_hoveredOutside)
        return;
    QList<QWidget *> left;
    for (QWidget *w = m_hoveredOutside; w; w = w->isWindow() ? nullptr : w->parentWidget())
        left.append(w);
    QList<QWidget *> entered;
    for (QWidget *w = under; w; w = w->isWindow() ? nullptr : w->parentWidget())
        entered.prepend(w);
    // Widgets on both chains keep the pointer: they get neither event.
    while (!left.isEmpty() && !entered.isEmpty() && left.last() == entered.first()) {
        left.removeLast();
        entered.removeFirst();
    }
    m_hoveredOutside = under;
    // Innermost first out, outermost first in, as the window system orders them.
    for (const QPointer<QWidget> &w : QList<QPointer<QWidget>>(left.begin(), left.end())) {
        if (!w)
            continue;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
    for (const QPointer<QWidget> &w : QList<QPointer<QWidget>>(entered.begin(), entered.end())) {
        if (!w)
            continue;
        const QPointF local = w->mapFromGlobal(global);
        QEnterEvent enter(local, local, global);
        QApplication::sendEvent(w, &enter);
    }
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    hoverOutside(nullptr, {});
    if (!event->spontaneous() && m_didClose) {
        m_didClose();
    }
}
