/*
 * A stack entry holding a view, a shared size rule and four shared margin rules. The stack calls
 * layoutRect with the cell's slot, and the margins, each measured against the slot's width or
 * height, inset it before the view's frame is set.
 */
#include <TmwCore/QxViews/QxStackViewCell.h>

#include <TmwCore/Platform/Geometry.h>

QxStackViewCell::QxStackViewCell() = default;

QxStackViewCell::QxStackViewCell(QWidget *view)
    : m_view(view)
{ }

QxStackViewCell::~QxStackViewCell() = default;

std::shared_ptr<QxStackViewCell> QxStackViewCell::cell(QWidget *view,
                                                       std::shared_ptr<QxStackViewLayout> layout)
{
    // The new cell keeps its own default margin rules; only the size rule is shared with the
    // caller.
    auto made = std::make_shared<QxStackViewCell>();
    made->setView(view);
    made->setLayout(std::move(layout));
    return made;
}

QxStackViewCell *QxStackViewCell::vertical(qreal left, qreal right)
{
    // Writes into the existing margin rules, so every cell sharing one of them changes too.
    m_leftPadding->setValue(left);
    m_rightPadding->setValue(right);
    return this;
}

QxStackViewCell *QxStackViewCell::horizontal(qreal top, qreal buttom)
{
    m_topPadding->setValue(top);
    m_buttomPadding->setValue(buttom);
    return this;
}

QxStackViewCell *QxStackViewCell::setLayout(bool absolute, qreal top, qreal right, qreal buttom,
                                            qreal left)
{
    m_topPadding->setLayout(absolute, top);
    m_rightPadding->setLayout(absolute, right);
    m_buttomPadding->setLayout(absolute, buttom);
    m_leftPadding->setLayout(absolute, left);
    return this;
}

void QxStackViewCell::layoutRect(const QRectF &rect)
{
    if (m_view)
        Geometry::setFrame(m_view, layoutPadding(rect));
}

QRectF QxStackViewCell::layoutPadding(const QRectF &rect) const
{
    const qreal left = m_leftPadding->valueFor(rect.width());
    const qreal bottom = m_buttomPadding->valueFor(rect.height());
    const qreal right = m_rightPadding->valueFor(rect.width());
    const qreal top = m_topPadding->valueFor(rect.height());
    const qreal minX = rect.x() + left;
    const qreal minY = rect.y() + top;
    const qreal maxX = rect.x() + rect.width() - right;
    const qreal maxY = rect.y() + rect.height() - bottom;
    // Example: slot (0,0,200,100), left 0.1 proportional and right 10 absolute: minX 20, maxX 190,
    // width 170.
    return {minX, minY, maxX - minX, maxY - minY};
}
