/*
 * Keeps a QRectF frame model and the widget's geometry in step. Setters go through changeFrame()
 * with apply true; sizes and positions set by the window system come back through resizeEvent()
 * and moveEvent() with apply false. Each change runs autoresizing, then frameDidChange(), then
 * layoutSubviews() when the size changed.
 */
#include <TmwCore/QxViews/QxLayoutView.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/Geometry.h>

QxLayoutView::QxLayoutView(QWidget *parent)
    : QxInitView(parent)
    , m_frame(QRectF(geometry()))
{ }

QxLayoutView::~QxLayoutView() = default;

void QxLayoutView::setFrame(const QRectF &frame)
{
    changeFrame(frame, true);
}

void QxLayoutView::setFrameSize(const QSizeF &size)
{
    changeFrame(QRectF(m_frame.topLeft(), size), true);
}

void QxLayoutView::setFrameOrigin(const QPointF &origin)
{
    changeFrame(QRectF(origin, m_frame.size()), true);
}

bool QxLayoutView::isFrameSizeChanged(const QSizeF &current, const QSizeF &newSize) const
{
    return current.width() != newSize.width() || current.height() != newSize.height();
}

void QxLayoutView::relayoutSubviews()
{
    const QSizeF size = m_frame.size();
    // Only exactly (0, 0) is skipped; a size such as (0, 50) still lays out.
    if (size.width() == 0 && size.height() == 0)
        return;
    layoutSubviews(size);
}

void QxLayoutView::layoutSubviews(const QSizeF &)
{ }

void QxLayoutView::frameDidChange()
{ }

void QxLayoutView::changeFrame(const QRectF &frame, bool apply)
{
    const QSizeF oldSize = m_frame.size();
    const bool changed = isFrameSizeChanged(oldSize, frame.size());
    m_frame = frame;
    if (apply)
        setGeometry(Geometry::rounded(frame));
    // Plain inequality, not the overridable isFrameSizeChanged(), so an override changes when
    // layoutSubviews() runs but not when flagged children are resized; the old size is passed
    // because autoresizing scales from it.
    if (oldSize != frame.size())
        Autoresizing::resizeSubviews(this, oldSize);
    frameDidChange();
    if (changed)
        layoutSubviews(frame.size());
}

void QxLayoutView::resizeEvent(QResizeEvent *event)
{
    QxInitView::resizeEvent(event);
    if (geometry() == Geometry::rounded(m_frame))
        return; // our own setter applied it
    changeFrame(QRectF(geometry()), false);
}

void QxLayoutView::moveEvent(QMoveEvent *event)
{
    QxInitView::moveEvent(event);
    if (geometry() == Geometry::rounded(m_frame))
        return;
    changeFrame(QRectF(geometry()), false);
}
