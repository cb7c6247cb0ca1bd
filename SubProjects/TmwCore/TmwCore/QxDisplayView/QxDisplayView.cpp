/*
 * Builds and lays out the grid. loadMoreDisplayView appends item controllers from the delegate.
 * Each layout pass works out the column and row counts, gets any missing row controllers from the
 * delegate and hands each row its slice of items. It then stacks the header, rows and footer and
 * fits the view's own height. The selection is an index: clickRowView flips the old and new items'
 * flags inside one animation group, their rows open or close the panel, and rowHeightChanged moves
 * everything to match.
 */
#include <TmwCore/QxDisplayView/QxDisplayView.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxDisplayView/QxDisplayFooterController.h>
#include <TmwCore/QxDisplayView/QxDisplayHeaderController.h>
#include <TmwCore/QxDisplayView/QxDisplayItemController.h>
#include <TmwCore/QxDisplayView/QxDisplayRowController.h>
#include <TmwCore/QxDisplayView/QxDisplayViewDelegate.h>
#include <TmwCore/QxViews/QxGridNavigation.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

#include <QKeyEvent>

namespace {

constinit DeinitCounter deinits("QxDisplayView", DeinitCounter::Separator::Equals);

void setFrameMaybeAnimated(QWidget *widget, const QRectF &frame, bool animated)
{
    if (animated)
        AnimationContext::animatedSetFrame(widget, frame);
    else
        Geometry::setFrame(widget, frame);
}

} // namespace

QxDisplayView::QxDisplayView(QWidget *parent)
    : QxLayoutView(parent)
{
    // Strong focus lets the view take keyboard focus by click or tab, which keyPressEvent needs.
    setFocusPolicy(Qt::StrongFocus);
}

QxDisplayView::~QxDisplayView()
{
    TMW_LOG_DEINIT(deinits);
}

qint64 QxDisplayView::deinitIndex()
{
    return deinits.value();
}

void QxDisplayView::replaceBandView(QWidget *oldView, QWidget *newView)
{
    ViewTree::removeFromSuperview(oldView);
    ViewTree::addSubview(this, newView);
    relayoutSubviews();
}

void QxDisplayView::setHeaderController(std::shared_ptr<QxDisplayHeaderController> header)
{
    QWidget *oldView = m_headerController ? m_headerController->view() : nullptr;
    m_headerController = std::move(header);
    replaceBandView(oldView, m_headerController ? m_headerController->view() : nullptr);
}

void QxDisplayView::setFooterController(std::shared_ptr<QxDisplayFooterController> footer)
{
    QWidget *oldView = m_footerController ? m_footerController->view() : nullptr;
    m_footerController = std::move(footer);
    replaceBandView(oldView, m_footerController ? m_footerController->view() : nullptr);
}

void QxDisplayView::loadMoreDisplayView()
{
    const auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    const qint64 count = delegate->numberOfItemsInDisplayView(this);
    const qint64 held = itemCount();
    if (held >= count)
        return;
    // The old item learns it is no longer selected, so its row closes the panel now.
    const qint64 old = m_selectIndex;
    m_selectIndex = -1;
    selectController(old, false);
    // Both counts are set to -1 so the next pass sees them as changed. That pass then re-runs both
    // the row step and the column step, which hands the new items to rows.
    m_numberOfLayoutRow = -1;
    m_numberOfLayoutColumn = -1;
    // Appending starts at the current count, so held items keep their index; with 8 held and 12
    // counted, indexes 8 to 11 are fetched.
    for (qint64 i = held; i < count; ++i) {
        auto item = delegate->displayViewItemControllerAtIndex(this, i);
        if (!item) {
            TMW_LOG_WARNING(QStringLiteral("no item controller for index %1").arg(i));
            break; // positions must stay equal to item indexes: ask again on the next load
        }
        item->setItemIndex(i);
        m_viewControllers.push_back(std::move(item));
    }
    relayoutSubviews();
}

void QxDisplayView::reloadDisplayView()
{
    removeAllItems();
    loadMoreDisplayView();
}

void QxDisplayView::removeAllItems()
{
    ViewTree::scrollToOrigin(this);
    // Both lists are swapped out for empty ones first, so anything the teardown calls sees a view
    // with no items and no rows.
    const ItemList items = std::exchange(m_viewControllers, {});
    for (const auto &item : items)
        item->removeFromParent();
    const RowList rows = std::exchange(m_rowControllers, {});
    for (const auto &row : rows) {
        if (row->isViewLoaded())
            ViewTree::removeFromSuperview(row->view());
        row->removeFromParentViewController();
    }
}

bool QxDisplayView::isFrameSizeChanged(const QSizeF &, const QSizeF &newSize) const
{
    // The view sets its own height in fixDisplayRowHeight, so only the width, which decides the
    // columns, is compared against the current frame.
    return newSize.width() != frameSize().width();
}

void QxDisplayView::layoutSubviews(const QSizeF &size)
{
    if (size.isNull() || m_itemViewSize.isNull() || m_viewControllers.empty())
        return;
    if (numberOfDisplayColumn(size) <= 0)
        return; // no usable cell width
    layoutDisplayItemViews(size);
    // The height is fitted after the rows are laid out, without animation.
    fixDisplayRowHeight(false);
}

qint64 QxDisplayView::numberOfDisplayColumn(const QSizeF &size) const
{
    return Geometry::columnsFitting(size.width(), itemLayoutSize().width());
}

qreal QxDisplayView::spaceOfColumn(const QSizeF &size) const
{
    const qreal columns = qreal(m_numberOfLayoutColumn);
    // For width 700 and 3 columns of 220, the gap is (700 − 660) / 2 = 20; with one column the
    // leftover is divided by 1.
    return (size.width() - itemLayoutSize().width() * columns)
        / (m_numberOfLayoutColumn >= 2 ? columns - 1 : 1);
}

void QxDisplayView::layoutDisplayItemViews(const QSizeF &size)
{
    const qint64 columns = numberOfDisplayColumn(size);
    if (columns <= 0)
        return;
    // This rounds up: 10 items in 3 columns need 4 rows, and the last row holds one item.
    const qint64 rows = (itemCount() + columns - 1) / columns;
    // Rows are fixed before columns, so every row exists before the column step hands out items.
    if (rows != m_numberOfLayoutRow) {
        m_numberOfLayoutRow = rows;
        fixRowControllers();
    }
    if (columns != m_numberOfLayoutColumn) {
        m_numberOfLayoutColumn = columns;
        fixColumnControllers();
    }
    layoutDisplayRowItems(size, false);
}

void QxDisplayView::fixRowControllers()
{
    const qint64 wanted = std::max<qint64>(m_numberOfLayoutRow, 0);
    // Growing asks the delegate only for the missing rows, numbered from the current count;
    // shrinking drops rows from the end.
    if (qint64(m_rowControllers.size()) < wanted) {
        const auto delegate = m_delegate.lock();
        if (!delegate)
            return;
        for (qint64 r = qint64(m_rowControllers.size()); r < wanted; ++r) {
            auto row = delegate->displayViewRowControllerForRow(this, r);
            // A missing row controller stops growth and leaves the list shorter than the row
            // count.
            if (!row) {
                TMW_LOG_WARNING(QStringLiteral("no row controller for row %1").arg(r));
                return;
            }
            row->setDisplayView(this);
            row->setRowIndex(r);
            m_rowControllers.push_back(row);
            ViewTree::addSubview(this, row->view());
        }
        return;
    }
    while (qint64(m_rowControllers.size()) > wanted) {
        // The copy keeps the row alive while removeControllers runs, before the list lets it go.
        const std::shared_ptr<QxDisplayRowController> row = m_rowControllers.back();
        row->removeControllers();
        m_rowControllers.pop_back();
    }
}

void QxDisplayView::fixColumnControllers()
{
    const RowList rows = m_rowControllers; // a subclass's hook may change the list
    // With 3 columns, row 1 takes items 3, 4 and 5.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->arrangedDisplayItemControllers(m_viewControllers, qint64(i),
                                                m_numberOfLayoutColumn);
}

void QxDisplayView::placeBand(QWidget *bandView, qreal y, qreal height, qreal width, bool animated)
{
    // Bands are inset by the item insets on both sides: width 800 with insets of 10 gives x 10 and
    // width 780.
    const QRectF target(m_itemViewEdgeInsets.left(), y,
                        width - m_itemViewEdgeInsets.left() - m_itemViewEdgeInsets.right(), height);
    if (Geometry::frame(bandView) != target)
        setFrameMaybeAnimated(bandView, target, animated);
}

void QxDisplayView::layoutDisplayRowItems(const QSizeF &size, bool animated)
{
    qreal y = 0;
    if (m_headerController) {
        const qreal height = m_headerController->viewHeight();
        placeBand(m_headerController->view(), 0, height, size.width(), animated);
        y = height;
    }
    const RowList rows = m_rowControllers;
    for (const auto &row : rows) {
        // A row's height includes its panel while it holds the selection, so the rows below move
        // down by the panel's height.
        const qreal height = row->rowHeight();
        row->layoutDisplayRow(QRectF(0, y, size.width(), height), animated);
        // y runs on from the header's bottom, so the footer lands right under the last row.
        y += height;
    }
    if (m_footerController)
        placeBand(m_footerController->view(), y, m_footerController->viewHeight(), size.width(),
                  animated);
}

void QxDisplayView::fixDisplayRowHeight(bool animated)
{
    // The total content height counts the header, the footer and every row, including an open
    // panel.
    qreal total = (m_headerController ? m_headerController->viewHeight() : 0)
        + (m_footerController ? m_footerController->viewHeight() : 0);
    for (const auto &row : m_rowControllers)
        total += row->rowHeight();
    if (const QWidget *superview = parentWidget()) {
        const qreal available = Geometry::frame(superview).height();
        // For content 300 high in a parent 500 high the view becomes 500, while content 800 high
        // keeps 800.
        if (available >= total)
            total = available;
    }
    const QRectF current = frame();
    if (current.height() != total)
        setFrameMaybeAnimated(this, QRectF(current.topLeft(), QSizeF(current.width(), total)),
                              animated);
}

void QxDisplayView::rowHeightChanged(bool animated)
{
    fixDisplayRowHeight(animated);
    // Layout reuses the current frame size, so the width, and with it the column count, is
    // unchanged.
    layoutDisplayRowItems(frameSize(), animated);
}

void QxDisplayView::setItemViewEdgeInsets(const QMarginsF &insets)
{
    if (insets == m_itemViewEdgeInsets)
        return;
    m_itemViewEdgeInsets = insets;
    relayoutSubviews();
}

void QxDisplayView::setItemViewSize(const QSizeF &size)
{
    if (size == m_itemViewSize)
        return;
    m_itemViewSize = size;
    relayoutSubviews();
}

QSizeF QxDisplayView::itemLayoutSize() const
{
    // For 200×150 items with insets of 10, the cell is 220×170.
    return {m_itemViewEdgeInsets.left() + m_itemViewSize.width() + m_itemViewEdgeInsets.right(),
            m_itemViewEdgeInsets.top() + m_itemViewSize.height() + m_itemViewEdgeInsets.bottom()};
}

bool QxDisplayView::isInControllerBounds(qint64 index) const
{
    return index >= 0 && index < itemCount();
}

QxDisplayItemController *QxDisplayView::selectedController() const
{
    // This is null for -1 and for an index outside the list, as after the items are removed.
    return isInControllerBounds(m_selectIndex) ? m_viewControllers[size_t(m_selectIndex)].get()
                                               : nullptr;
}

QxDisplayRowController *QxDisplayView::selectedRowManager() const
{
    const QxDisplayItemController *item = selectedController();
    // This is also null while the selected item is in no row.
    return item ? item->rowController() : nullptr;
}

void QxDisplayView::selectController(qint64 index, bool selected)
{
    if (isInControllerBounds(index))
        m_viewControllers[size_t(index)]->setSelected(selected);
}

void QxDisplayView::clickRowView(QxDisplayItemController *item)
{
    AnimationContext::runAnimationGroup([&](AnimationContext &) {
        const qint64 old = m_selectIndex;
        m_selectIndex = -1;
        // Clicking the selected item or an empty place leaves the index at -1. With 3 selected,
        // clicking 3 clears the selection and clicking 5 selects 5.
        if (item && item->itemIndex() != old)
            m_selectIndex = item->itemIndex();
        // The new index is in place before the old item hears, so a row that keeps the
        // selection keeps its panel open.
        selectController(old, false);
        selectController(m_selectIndex, true);
        rowHeightChanged(true);
    });
}

void QxDisplayView::displayDoubleClicked(qint64 index)
{
    // The delegate is held weakly, and nothing happens once it is gone.
    if (const auto delegate = m_delegate.lock())
        delegate->displayViewDoubleClickedAtIndex(this, index);
}

void QxDisplayView::moveSelection(qint64 target)
{
    // Moving onto the already selected index does nothing, because clickRowView would clear the
    // selection instead.
    if (target != m_selectIndex && isInControllerBounds(target))
        clickRowView(m_viewControllers[size_t(target)].get());
}

void QxDisplayView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) {
        // Return and Space are accepted even with nothing selected, so they never reach the base
        // class.
        if (isInControllerBounds(m_selectIndex))
            displayDoubleClicked(m_selectIndex);
        event->accept();
        return;
    }
    // Up and down need a column count from a layout pass.
    const std::optional<qint64> target = QxGridNavigation::arrowTarget(
        event->key(), m_selectIndex, m_numberOfLayoutColumn, itemCount());
    if (!target) {
        QxLayoutView::keyPressEvent(event);
        return;
    }
    moveSelection(*target);
    event->accept();
}
