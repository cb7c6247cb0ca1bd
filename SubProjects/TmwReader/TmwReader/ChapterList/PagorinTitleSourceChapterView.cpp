/*
 * Places a chooser panel's two widgets. The title and content widgets sit in QPointer slots, each
 * swap goes through qxReplaceSubview() and then relays out, and layoutSubviews() positions them
 * from calcFrames().
 */
#include <TmwReader/ChapterList/PagorinTitleSourceChapterView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxSubview.h>

PagorinTitleSourceChapterView::PagorinTitleSourceChapterView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinTitleSourceChapterView::~PagorinTitleSourceChapterView() = default;

void PagorinTitleSourceChapterView::setTitleView(QWidget *view)
{
    replace(m_titleView, view);
}

void PagorinTitleSourceChapterView::setContentView(QWidget *view)
{
    replace(m_contentView, view);
}

void PagorinTitleSourceChapterView::replace(QPointer<QWidget> &slot, QWidget *view)
{
    // Setting the widget already held does nothing, so no removal or relayout happens.
    if (slot == view) {
        return;
    }
    QWidget *old = slot;
    slot = view;
    qxReplaceSubview(this, old, view);
    relayoutSubviews();
}

PagorinTitleSourceChapterView::Frames
PagorinTitleSourceChapterView::calcFrames(const QSizeF &size, qreal titleHeight, bool hasTitle)
{
    if (size.isNull()) {
        return {};
    }
    // Without a title the content starts at the top; e.g. size 300x500 with height 45 gives title
    // (0,0,300,45) and content (0,45,300,455).
    const qreal top = hasTitle ? titleHeight : 0.0;
    return {.title = hasTitle ? QRectF(0, 0, size.width(), titleHeight) : QRectF(),
            .content = QRectF(0, top, size.width(), size.height() - top)};
}

void PagorinTitleSourceChapterView::layoutSubviews(const QSizeF &size)
{
    if (size.isNull()) {
        return;
    }
    // The QPointer converts to bool, so the band is reserved only while a title widget is set and
    // still alive.
    const Frames frames = calcFrames(size, m_titleHeight, m_titleView);
    if (m_titleView) {
        Geometry::setFrame(m_titleView, frames.title);
    }
    if (m_contentView) {
        Geometry::setFrame(m_contentView, frames.content);
    }
}
