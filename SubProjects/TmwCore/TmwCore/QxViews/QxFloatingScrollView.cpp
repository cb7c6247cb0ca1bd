/*
 * Moves the scroll bars out of the area. On entering a parent while floating, each enabled axis
 * whose inner bar is not forced off gets a new QScrollBar in that parent, linked both ways to the
 * inner bar, and the inner bar is then turned off. The view filters its parent's events, so a
 * parent resize calls tile() just as its own resize does. tile() stretches each floating bar along
 * the parent's edge and raises it above its siblings. The view deletes these bars itself, because
 * their Qt parent is the parent widget.
 */
#include <TmwCore/QxViews/QxFloatingScrollView.h>

#include <QEvent>
#include <QScrollBar>

QxFloatingScrollView::QxFloatingScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    // With a parent given at construction the bars move at once; later reparenting arrives through
    // event().
    if (parent)
        moveScrollersToParent();
}

QxFloatingScrollView::~QxFloatingScrollView()
{
    delete m_vertical;
    delete m_horizontal;
}

QRectF QxFloatingScrollView::verticalBarFrame(const QSizeF &parentSize, qreal thickness)
{
    return QRectF(parentSize.width() - thickness, 0, thickness, parentSize.height());
}

QRectF QxFloatingScrollView::horizontalBarFrame(const QSizeF &parentSize, qreal thickness)
{
    return QRectF(0, parentSize.height() - thickness, parentSize.width(), thickness);
}

QScrollBar *QxFloatingScrollView::makeFloatingBar(Qt::Orientation orientation, QScrollBar *inner)
{
    // Parented to the view's parent so it can sit outside the view's own rectangle.
    auto *bar = new QScrollBar(orientation, parentWidget());
    bar->setRange(inner->minimum(), inner->maximum());
    bar->setPageStep(inner->pageStep());
    bar->setSingleStep(inner->singleStep());
    bar->setValue(inner->value());
    connect(inner, &QScrollBar::rangeChanged, bar, &QScrollBar::setRange);
    connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    // Linked both ways; QScrollBar::setValue emits nothing for an unchanged value, so the pair
    // settles instead of looping.
    connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::rangeChanged, bar,
            [bar, inner] { bar->setPageStep(inner->pageStep()); });
    bar->show();
    return bar;
}

void QxFloatingScrollView::moveScrollersToParent()
{
    QWidget *parent = parentWidget();
    if (!m_floating || !parent)
        return;
    // A bar already moved stays with the parent it went to.
    if (m_verticalControl && !m_vertical && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        m_vertical = makeFloatingBar(Qt::Vertical, verticalScrollBar());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (m_horizontalControl && !m_horizontal
        && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        m_horizontal = makeFloatingBar(Qt::Horizontal, horizontalScrollBar());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Moving to another parent stops filtering the old one, so only the current parent's resizes
    // call tile().
    if (m_watchedParent != parent) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parent;
        parent->installEventFilter(this);
    }
    tile();
}

void QxFloatingScrollView::tile()
{
    QWidget *parent = parentWidget();
    if (!m_floating || !parent)
        return;
    const QSizeF size = parent->size();
    // A bar still living in an earlier parent is left where it is.
    if (m_verticalControl && m_vertical && m_vertical->parentWidget() == parent) {
        m_vertical->setGeometry(
            verticalBarFrame(size, m_vertical->sizeHint().width()).toAlignedRect());
        m_vertical->raise();
    }
    if (m_horizontalControl && m_horizontal && m_horizontal->parentWidget() == parent) {
        m_horizontal->setGeometry(
            horizontalBarFrame(size, m_horizontal->sizeHint().height()).toAlignedRect());
        m_horizontal->raise();
    }
}

bool QxFloatingScrollView::event(QEvent *event)
{
    const bool result = QScrollArea::event(event);
    if (event->type() == QEvent::ParentChange)
        moveScrollersToParent();
    return result;
}

void QxFloatingScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    tile();
}

bool QxFloatingScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        tile();
    return QScrollArea::eventFilter(watched, event);
}
