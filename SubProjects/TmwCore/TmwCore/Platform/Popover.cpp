#include <TmwCore/Platform/Popover.h>

#include <QHideEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    resize(m_contentSize);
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

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_didClose) {
        m_didClose();
    }
}
