#pragma once

#include <QPointer>

#include <memory>
#include <vector>

class QxWaterfallCellController;
class QxWaterfallView;

// The cells of one QxWaterfallView column during one layout pass, held weakly: the
// waterfall view owns them.
class QxWaterfallColumn
{
public:
    QxWaterfallColumn();
    virtual ~QxWaterfallColumn();

    QxWaterfallView *waterfallView() const;
    void setWaterfallView(QxWaterfallView *view);

    std::vector<std::shared_ptr<QxWaterfallCellController>> columnControllers() const;
    void setColumnControllers(const std::vector<std::shared_ptr<QxWaterfallCellController>> &cells)
    {
        m_columnControllers.assign(cells.begin(), cells.end());
    }

    // Σ (padding top + viewHeight + padding bottom) over the cells; 0 without a view.
    qreal columnHeight() const;
    qint64 count() const { return qint64(m_columnControllers.size()); }
    bool isEmpty() const { return m_columnControllers.empty(); }

    virtual void appendController(const std::shared_ptr<QxWaterfallCellController> &cell);
    // Gives each cell's view its frame in a column at `x`, `columnWidth` wide.
    virtual void layoutControllers(qreal x, qreal columnWidth);

private:
    QPointer<QxWaterfallView> m_waterfallView;
    std::vector<std::weak_ptr<QxWaterfallCellController>> m_columnControllers;
};
