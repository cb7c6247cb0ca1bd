#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QMarginsF>

#include <memory>
#include <vector>

class QxWaterfallCellController;
class QxWaterfallColumn;

// A masonry of cells in columnCount() equally wide columns: each cell goes into the column
// that is shortest when it is placed (the leftmost on a tie), and the view takes the
// height of its tallest column. Settings change nothing until relayoutSubviews() or the
// next size change.
class QxWaterfallView : public QxLayoutView
{
    Q_OBJECT

public:
    using CellList = std::vector<std::shared_ptr<QxWaterfallCellController>>;
    using ColumnList = std::vector<std::shared_ptr<QxWaterfallColumn>>;

    explicit QxWaterfallView(QWidget *parent = nullptr);
    ~QxWaterfallView() override;

    qint64 columnCount() const { return m_columnCount; }
    void setColumnCount(qint64 count) { m_columnCount = count; }
    // Margins around every cell inside its column: top 10, left, right and bottom 5.
    QMarginsF padding() const { return m_padding; }
    void setPadding(const QMarginsF &padding) { m_padding = padding; }

    const CellList &viewControllers() const { return m_viewControllers; }
    // Takes the old cells' views out, adds the new ones' and lays out.
    void setViewControllers(CellList cells);
    qint64 count() const { return qint64(m_viewControllers.size()); }

    // Appends the cell to the column findColumnPutController() picks.
    virtual void addCellController(const std::shared_ptr<QxWaterfallCellController> &cell,
                                   const ColumnList &columns);
    // The shortest column, the leftmost on a tie (null without columns).
    virtual std::shared_ptr<QxWaterfallColumn>
    findColumnPutController(const std::shared_ptr<QxWaterfallCellController> &cell,
                            const ColumnList &columns) const;

    bool isFlipped() const { return true; }

protected:
    void layoutSubviews(const QSizeF &size) override;

private:
    qint64 m_columnCount = 3;
    QMarginsF m_padding {5, 10, 5, 5};
    CellList m_viewControllers;
};
