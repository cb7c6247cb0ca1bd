/*
 * Lays out a stack of cells in one pass. layout resets rectOffset, then viewRect gives each cell
 * the next slot along the axis and advances the offset, and the cell insets its view by its
 * margins. initView switches on a fresh layout at every frame change.
 */
#include <TmwCore/QxViews/QxStackView.h>

#include <TmwCore/Platform/ViewTree.h>

QxStackView::QxStackView(QWidget *parent)
    : QxLayoutView(parent)
{ }

QxStackView::~QxStackView() = default;

QxStackView *QxStackView::vertical(QWidget *parent)
{
    return QxInitView::create<QxStackView>(parent);
}

QxStackView *QxStackView::horizontal(QWidget *parent)
{
    auto *stack = QxInitView::create<QxStackView>(parent);
    stack->setDirection(QxStackViewDirection::QxStackViewHorizontalDirection);
    return stack;
}

void QxStackView::initView()
{
    m_observesFrame = true;
}

void QxStackView::frameDidChange()
{
    if (m_observesFrame)
        layout(QRectF(QPointF(0, 0), frameSize()));
}

QxStackView *QxStackView::leftTopAlignment()
{
    setAlignment(QxStackViewAlignment::QxStackViewTopLeftAlignment);
    return this;
}

QxStackView *QxStackView::rightButtomAlignment()
{
    setAlignment(QxStackViewAlignment::QxStackViewButtomRightAlignment);
    return this;
}

void QxStackView::addCell(const std::shared_ptr<QxStackViewCell> &cell)
{
    if (!cell)
        return;
    ViewTree::addSubview(this, cell->view());
    m_subViews.push_back(cell);
}

void QxStackView::addCells(const std::vector<std::shared_ptr<QxStackViewCell>> &cells)
{
    for (const auto &cell : cells)
        addCell(cell);
}

void QxStackView::layout(const QRectF &rect)
{
    m_rectOffset = 0;
    // Iterates a copy, so a cell whose layout changes the list does not disturb this pass.
    const auto cells = m_subViews;
    for (const auto &cell : cells) {
        if (!cell)
            continue;
        cell->layoutRect(viewRect(rect, *cell));
    }
}

QRectF QxStackView::viewRect(const QRectF &rect, const QxStackViewCell &cell)
{
    const bool vertical = m_direction == QxStackViewDirection::QxStackViewVerticalDirection;
    const bool fromTopLeft = m_alignment == QxStackViewAlignment::QxStackViewTopLeftAlignment;
    // Example: a proportional rule of 0.25 in a vertical stack 400 high gives a 100-pixel slot.
    const qreal size = cell.layout()->valueFor(vertical ? rect.height() : rect.width());
    const qreal before = m_rectOffset;
    const qreal after = before + size;
    m_rectOffset = after;
    // A stack from the bottom or from the left is measured from the rect's height or from
    // 0: the rect's origin on that axis is not added.
    if (vertical)
        return fromTopLeft ? QRectF(rect.x(), rect.y() + before, rect.width(), size)
                           : QRectF(rect.x(), rect.height() - after, rect.width(), size);
    return fromTopLeft ? QRectF(before, rect.y(), size, rect.height())
                       : QRectF(rect.x() + rect.width() - after, rect.y(), size, rect.height());
}
