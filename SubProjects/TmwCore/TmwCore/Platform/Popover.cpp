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
    QRect rect(QPoint(anchorGlobal.x() + (anchorGlobal.width() - size.width()) / 2,
                      anchorGlobal.bottom() + 1),
               size);
    if (available.isEmpty()) {
        return rect;
    }
    rect.moveLeft(std::clamp(rect.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - size.width())));
    if (rect.bottom() > available.bottom()
        && anchorGlobal.top() - size.height() >= available.top()) {
        rect.moveBottom(anchorGlobal.top() - 1);
    }
    return rect;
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
