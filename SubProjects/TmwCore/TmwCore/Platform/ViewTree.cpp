/*
 * Reparents widgets without deleting them, and scrolls a QScrollArea that holds a widget directly
 * as its document. Scrolling needs the area found by enclosingScrollArea(); a view not set as an
 * area's widget is left alone.
 */
#include <TmwCore/Platform/ViewTree.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

namespace ViewTree {

void addSubview(QWidget *parent, QWidget *child)
{
    if (!parent || !child)
        return;
    if (child->parentWidget() != parent)
        child->setParent(parent);
    // It is raised and shown even when already a child, so re-adding brings a hidden child back on
    // top of its siblings.
    child->raise();
    child->show();
}

void removeFromSuperview(QWidget *child)
{
    // setParent(nullptr) makes it a hidden, parentless widget; it is not deleted.
    if (child && child->parentWidget())
        child->setParent(nullptr);
}

QScrollArea *enclosingScrollArea(const QWidget *view)
{
    const QWidget *viewport = view ? view->parentWidget() : nullptr;
    // A scroll area's widget sits inside its viewport, so the area is the grandparent; the return
    // also checks that the view is the area's widget itself.
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == view ? area : nullptr;
}

void scrollToOrigin(const QWidget *view)
{
    if (QScrollArea *area = enclosingScrollArea(view)) {
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    }
}

namespace {

// The scroll value that shows [start, end) in a window of `visible` at `value`.
int scrolledValue(int value, int visible, qreal start, qreal end)
{
    // The end is fitted first, then the start, so the start wins when the range is taller than the
    // window. For example, value 100 and visible 50 with range 120..170 give 120, and a range of
    // 80..90 from there gives 80.
    if (end - value > visible)
        value = int(std::ceil(end)) - visible;
    if (start < value)
        value = int(std::floor(start));
    return value;
}

} // namespace

void scrollRectToVisible(const QWidget *view, const QRectF &rect)
{
    QScrollArea *area = enclosingScrollArea(view);
    if (!area)
        return;
    const QSize visible = area->viewport()->size();
    QScrollBar *horizontal = area->horizontalScrollBar();
    QScrollBar *vertical = area->verticalScrollBar();
    horizontal->setValue(
        scrolledValue(horizontal->value(), visible.width(), rect.left(), rect.right()));
    vertical->setValue(
        scrolledValue(vertical->value(), visible.height(), rect.top(), rect.bottom()));
}

} // namespace ViewTree
