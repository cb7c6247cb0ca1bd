/*
 * Lays cells out as a masonry of columns. setViewControllers() swaps the cell views and asks for a
 * layout. Each layoutSubviews() builds fresh columns and asks every cell for its height at the
 * cell width. It then appends each cell, in list order, to the column that is shortest at that
 * moment, frames the views, and resizes the view to its tallest column.
 */
#include <TmwCore/QxViews/QxWaterfallView.h>

#include <TmwCore/Platform/ViewTree.h>
#include <TmwCore/QxViews/QxWaterfallCellController.h>
#include <TmwCore/QxViews/QxWaterfallColumn.h>

QxWaterfallView::QxWaterfallView(QWidget *parent)
    : QxLayoutView(parent)
{ }

QxWaterfallView::~QxWaterfallView() = default;

void QxWaterfallView::setViewControllers(CellList cells)
{
    // Old cells are detached from their parent controller, and their views are removed only if
    // already loaded.
    for (const auto &cell : m_viewControllers) {
        cell->removeFromParentViewController();
        if (cell->isViewLoaded())
            ViewTree::removeFromSuperview(cell->view());
    }
    m_viewControllers = std::move(cells);
    for (const auto &cell : m_viewControllers)
        ViewTree::addSubview(this, cell->view());
    relayoutSubviews();
}

void QxWaterfallView::addCellController(const std::shared_ptr<QxWaterfallCellController> &cell,
                                        const ColumnList &columns)
{
    if (const auto column = findColumnPutController(cell, columns))
        column->appendController(cell);
}

std::shared_ptr<QxWaterfallColumn>
QxWaterfallView::findColumnPutController(const std::shared_ptr<QxWaterfallCellController> &,
                                         const ColumnList &columns) const
{
    if (columns.empty())
        return nullptr;
    std::shared_ptr<QxWaterfallColumn> best = columns.front();
    for (size_t i = 1; i < columns.size(); ++i) {
        // The strict comparison keeps the earlier column on a tie: heights 115, 115, 0 pick the
        // third column, and 115, 115, 115 pick the first.
        if (best->columnHeight() > columns[i]->columnHeight())
            best = columns[i];
    }
    return best;
}

void QxWaterfallView::layoutSubviews(const QSizeF &size)
{
    if (size.isNull() || m_columnCount <= 0)
        return;
    ColumnList columns;
    for (qint64 i = 0; i < m_columnCount; ++i) {
        columns.push_back(std::make_shared<QxWaterfallColumn>());
        columns.back()->setWaterfallView(this);
    }
    // With width 300 and three columns, each column is 100 wide, and each cell is 90 with the
    // default left and right padding of 5.
    const qreal columnWidth = size.width() / qreal(m_columnCount);
    const qreal cellWidth = columnWidth - m_padding.left() - m_padding.right();
    // The loop runs over a copy of the list, so replacing the view's cells during the loop does
    // not invalidate it.
    const CellList cells = m_viewControllers;
    for (const auto &cell : cells) {
        cell->viewHeightByWidth(cellWidth);
        addCellController(cell, columns);
    }
    qreal tallest = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        columns[i]->layoutControllers(qreal(i) * size.width() / qreal(m_columnCount), columnWidth);
        if (columns[i]->columnHeight() >= tallest)
            tallest = columns[i]->columnHeight();
    }
    // Only the height changes; the width stays the frame's own.
    if (size.height() != tallest)
        setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), tallest)));
}
