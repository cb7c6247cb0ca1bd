/*
 * Holds the cells that one layout pass puts in a column, and stacks their views top to bottom.
 * Cells are kept as weak pointers and locked through lockAll() on each read. columnHeight() and
 * layoutControllers() take the padding from the waterfall view, so without one they give 0 or do
 * nothing.
 */
#include <TmwCore/QxViews/QxWaterfallColumn.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxWaterfallCellController.h>
#include <TmwCore/QxViews/QxWaterfallView.h>
#include <TmwCore/Utils/WeakList.h>

QxWaterfallColumn::QxWaterfallColumn() = default;

QxWaterfallColumn::~QxWaterfallColumn() = default;

QxWaterfallView *QxWaterfallColumn::waterfallView() const
{
    return m_waterfallView;
}

void QxWaterfallColumn::setWaterfallView(QxWaterfallView *view)
{
    m_waterfallView = view;
}

std::vector<std::shared_ptr<QxWaterfallCellController>> QxWaterfallColumn::columnControllers() const
{
    return lockAll(m_columnControllers);
}

qreal QxWaterfallColumn::columnHeight() const
{
    if (!m_waterfallView)
        return 0;
    const QMarginsF padding = m_waterfallView->padding();
    qreal height = 0;
    // Each cell counts its own top and bottom padding; with top 10 and bottom 5, two cells of 100
    // make 230.
    for (const auto &cell : columnControllers())
        height += padding.top() + cell->viewHeight() + padding.bottom();
    return height;
}

void QxWaterfallColumn::appendController(const std::shared_ptr<QxWaterfallCellController> &cell)
{
    m_columnControllers.push_back(cell);
}

void QxWaterfallColumn::layoutControllers(qreal x, qreal columnWidth)
{
    if (!m_waterfallView)
        return;
    const QMarginsF padding = m_waterfallView->padding();
    const qreal cellX = x + padding.left();
    const qreal cellWidth = columnWidth - padding.left() - padding.right();
    // y starts at 0 for every column, so all columns begin at the view's top.
    qreal y = 0;
    for (const auto &cell : columnControllers()) {
        y += padding.top();
        Geometry::setFrame(cell->view(), QRectF(cellX, y, cellWidth, cell->viewHeight()));
        y += cell->viewHeight() + padding.bottom();
    }
}
