/*
 * Turns one row's slice of the display view's item list into laid-out item views.
 * arrangedDisplayItemControllers links each item to this row and adopts its view. The layout
 * methods place the items in equal cells with the info panel below them, and mouseDown turns
 * presses into clicks on the display view. The row holds its items weakly and the panel strongly.
 * Whether the row is selected is read from the display view each time, and itemControllerChanged
 * opens or closes the panel to match.
 */
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxDisplayView/QxDisplayItemController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowInfoController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowView.h>
#include <TmwCore/QxDisplayView/QxDisplayView.h>
#include <TmwCore/QxDisplayView/QxDisplayViewDelegate.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WeakList.h>

#include <QMouseEvent>

#include <limits>

namespace {

constinit DeinitCounter deinits("QxDisplayRowController", DeinitCounter::Separator::Equals);

// Minimum edges inside, maximum edges outside.
bool containsPoint(const QRectF &rect, const QPointF &point)
{
    // With a frame from x 10 and width 100, x 10 hits and x 110 misses, so a point on that edge
    // goes to the neighbour starting at 110.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

} // namespace

QxDisplayRowController::QxDisplayRowController() = default;

QxDisplayRowController::~QxDisplayRowController()
{
    TMW_LOG_DEINIT(deinits);
    // Item and panel views in the row view belong to their own controllers: they must
    // outlive this row's view, as the next arrangement moves them to another row.
    if (isViewLoaded()) {
        // The child list is taken before any child is unparented, so the loop is not disturbed by
        // its own removals.
        const auto children = view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children)
            ViewTree::removeFromSuperview(child);
    }
}

qint64 QxDisplayRowController::deinitIndex()
{
    return deinits.value();
}

void QxDisplayRowController::loadView()
{
    setView(std::make_unique<QxDisplayRowView>(this));
}

std::vector<std::shared_ptr<QxDisplayItemController>>
QxDisplayRowController::itemControllers() const
{
    return lockAll(m_itemControllers);
}

void QxDisplayRowController::setItemControllers(
    const std::vector<std::shared_ptr<QxDisplayItemController>> &items)
{
    m_itemControllers.assign(items.begin(), items.end());
}

QRectF QxDisplayRowController::frame()
{
    return Geometry::frame(view());
}

bool QxDisplayRowController::selected() const
{
    // This is read from the display view each time, so it changes as soon as the selected index
    // changes, before any row hears of it.
    return m_displayView && m_displayView->selectedRowManager() == this;
}

void QxDisplayRowController::setRowInfoController(
    std::shared_ptr<QxDisplayRowInfoController> controller)
{
    m_rowInfoController = std::move(controller);
}

void QxDisplayRowController::removeControllers()
{
    m_itemControllers.clear();
    removeFromParentViewController();
    if (isViewLoaded())
        ViewTree::removeFromSuperview(view());
}

bool QxDisplayRowController::isPanelInRow()
{
    // The panel's view may sit in another row that shares the panel, so only a parent equal to
    // this row's view counts. An unloaded view is never loaded just to ask.
    return m_rowInfoController && m_rowInfoController->isViewLoaded()
        && m_rowInfoController->view()->parentWidget() == view();
}

void QxDisplayRowController::itemControllerChanged()
{
    if (selected()) {
        if (!isPanelInRow())
            selectRow();
    } else if (isPanelInRow()) {
        deselectRow();
    }
}

void QxDisplayRowController::arrangedDisplayItemControllers(
    const std::vector<std::shared_ptr<QxDisplayItemController>> &items, qint64 index, qint64 count)
{
    // A negative count acts as zero and is still stored as the row's column count.
    count = std::max<qint64>(count, 0);
    m_rowLayoutItemCount = count;
    m_itemControllers.clear();
    qint64 first = 0;
    if (index < 0 || __builtin_mul_overflow(index, count, &first))
        return; // no item has such a position
    const qint64 size = qint64(items.size());
    const QPointer<QxDisplayRowController> guard(this);
    // The test first < size − i is first + i < size without overflow. For 10 items, index 2 and
    // count 4, first is 8, so the loop takes items 8 and 9 and then stops.
    for (qint64 i = 0; i < count && first < size - i; ++i) {
        const std::shared_ptr<QxDisplayItemController> &item = items[size_t(first + i)];
        if (!item)
            continue;
        // Relinking may run row hooks that destroy this row, and the guard ends the loop before a
        // freed member is touched.
        item->setRowController(this);
        if (!guard)
            return;
        m_itemControllers.push_back(item);
        ViewTree::addSubview(view(), item->view());
    }
}

void QxDisplayRowController::selectRow()
{
    if (!m_rowInfoController) {
        if (!m_displayView)
            return;
        const auto delegate = m_displayView->delegate();
        if (!delegate)
            return;
        // Only the first call asks the delegate; later calls reuse the kept panel.
        m_rowInfoController = delegate->rowInfoControllerForDisplayView(m_displayView);
        if (!m_rowInfoController)
            return; // no panel to show
        m_rowInfoController->setRowController(this);
    }
    m_rowInfoController->loadSelectController();
    ViewTree::addSubview(view(), m_rowInfoController->view());
}

void QxDisplayRowController::deselectRow()
{
    if (!m_rowInfoController || selected())
        return;
    ViewTree::removeFromSuperview(m_rowInfoController->view());
    m_rowInfoController->deselectController();
}

qreal QxDisplayRowController::rowHeight() const
{
    if (!m_displayView)
        return 0;
    qreal height = m_displayView->itemLayoutSize().height();
    // For example, a 170-high cell with the default 400-high panel gives 570 while the row is
    // selected and 170 otherwise.
    if (m_rowInfoController && selected())
        height += m_rowInfoController->infoViewHeight();
    return height;
}

void QxDisplayRowController::layoutDisplayRow(const QRectF &frame, bool animated)
{
    // Items and panel are laid out on every call, even when the row's own frame is unchanged and
    // the method returns early.
    layoutDisplayRowItemControllers(frame.size());
    QWidget *rowView = view();
    if (Geometry::frame(rowView) == frame)
        return;
    if (animated)
        AnimationContext::animatedSetFrame(rowView, frame);
    else
        Geometry::setFrame(rowView, frame);
}

void QxDisplayRowController::layoutDisplayRowItemControllers(const QSizeF &size)
{
    if (size.isNull() || itemControllers().empty() || !m_displayView)
        return;
    layoutRowControllers(size);
    layoutRowInfoController(size);
}

void QxDisplayRowController::layoutRowControllers(const QSizeF &size)
{
    if (!m_displayView)
        return;
    const QSizeF itemSize = m_displayView->itemViewSize();
    const QMarginsF insets = m_displayView->itemViewEdgeInsets();
    const qreal cellWidth = m_displayView->itemLayoutSize().width();
    // A copy: a subclass's frame hook may rearrange the row.
    const auto items = itemControllers();
    // Gaps use the stored column count rather than the number of items present, so a short last
    // row lines up with full rows. Width 700 with 3 columns of 220 gives (700 − 660) / 2 = 20, and
    // offsets of 0, 240 and 480.
    const qreal space = items.size() < 2 ? 0
                                         : (size.width() - qreal(m_rowLayoutItemCount) * cellWidth)
            / qreal(std::max<qint64>(m_rowLayoutItemCount - 1, 1));
    const bool animated = m_displayView->shouldAnimated();
    qreal offset = 0;
    for (const auto &item : items) {
        const QRectF target(insets.left() + offset, insets.bottom(), itemSize.width(),
                            itemSize.height());
        if (item->frame() != target)
            item->setFrame(target, animated);
        offset += cellWidth + space;
    }
}

void QxDisplayRowController::layoutRowInfoController(const QSizeF &size)
{
    // selected() is true only with a display view, which the frame below reads.
    if (!m_rowInfoController || !selected())
        return;
    m_rowInfoController->setFrame(QRectF(0, m_displayView->itemLayoutSize().height(), size.width(),
                                         m_rowInfoController->infoViewHeight()));
}

void QxDisplayRowController::mouseDown(QMouseEvent *event, int clickCount)
{
    if (event->button() != Qt::LeftButton || !m_displayView) {
        event->ignore();
        return;
    }
    // The event's own position: where the press happened, not where the pointer is now.
    const QPointF point = event->position();
    // A press lower than one cell height is on the open panel and is left to it. A press exactly
    // on the band's bottom edge still counts as the band.
    if (m_displayView->itemLayoutSize().height() < point.y()) {
        event->ignore(); // on the open panel
        return;
    }
    event->accept();
    std::shared_ptr<QxDisplayItemController> hit;
    // The first item whose frame holds the point wins; a press in a gap between cells leaves hit
    // empty.
    for (const auto &item : itemControllers()) {
        if (containsPoint(item->frame(), point)) {
            hit = item;
            break;
        }
    }
    // Only a click count of exactly 2 on an item is a double click. A double click on a gap, and
    // third or later presses, act as single clicks.
    if (clickCount == 2 && hit) {
        m_displayView->displayDoubleClicked(hit->itemIndex());
        return;
    }
    // A null item clears the selection in clickRowView, and so does a click on the item that is
    // already selected.
    m_displayView->clickRowView(hit.get());
}
