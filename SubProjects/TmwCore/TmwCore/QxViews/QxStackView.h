#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/QxViews/QxStackViewCell.h>

#include <memory>
#include <vector>

// Places its cells' views one after another along one axis: each cell takes the length
// its size rule gives for the stack's extent on that axis, spans the whole stack across
// it, and insets its view by its margin rules.
//
// A stack made by QxInitView::create<QxStackView>() (or vertical()/horizontal()) lays
// itself out synchronously on every change of its own frame; one made with the plain
// constructor is laid out only by explicit layout() calls.
class QxStackView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit QxStackView(QWidget *parent = nullptr);
    ~QxStackView() override;

    // Observing stacks, vertical or horizontal.
    static QxStackView *vertical(QWidget *parent);
    static QxStackView *horizontal(QWidget *parent);

    QxStackViewDirection direction() const { return m_direction; }
    void setDirection(QxStackViewDirection direction) { m_direction = direction; }
    QxStackViewAlignment alignment() const { return m_alignment; }
    void setAlignment(QxStackViewAlignment alignment) { m_alignment = alignment; }

    QxStackView *leftTopAlignment();
    QxStackView *rightButtomAlignment();

    // The cells; assigning replaces the list only (no subview is added or removed).
    const std::vector<std::shared_ptr<QxStackViewCell>> &subViews() const { return m_subViews; }
    void setSubViews(std::vector<std::shared_ptr<QxStackViewCell>> cells)
    {
        m_subViews = std::move(cells);
    }

    // Makes the cell's view a subview (on top) and appends the cell; a cell without a view
    // is appended and takes its slot.
    virtual void addCell(const std::shared_ptr<QxStackViewCell> &cell);
    void addCells(const std::vector<std::shared_ptr<QxStackViewCell>> &cells);

    // Length used along the axis so far in the pass.
    qreal rectOffset() const { return m_rectOffset; }
    void setRectOffset(qreal offset) { m_rectOffset = offset; }

    // One pass over every cell inside `rect`.
    virtual void layout(const QRectF &rect);
    // The next cell's slot inside `rect`; advances rectOffset().
    virtual QRectF viewRect(const QRectF &rect, const QxStackViewCell &cell);

protected:
    void initView() override;
    void frameDidChange() override;

private:
    QxStackViewDirection m_direction = QxStackViewDirection::QxStackViewVerticalDirection;
    QxStackViewAlignment m_alignment = QxStackViewAlignment::QxStackViewTopLeftAlignment;
    std::vector<std::shared_ptr<QxStackViewCell>> m_subViews;
    qreal m_rectOffset = 0;
    bool m_observesFrame = false;
};
