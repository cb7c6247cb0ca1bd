/*
 * Each frame change bumps m_changeIndex and queues a main-thread run carrying that number.
 * changeFrameSize() drops any run whose number is no longer current, and any size it has already
 * handled.
 */
#include <TmwCore/QxViews/QxDelayLayoutView.h>

#include <TmwCore/Utils/Dispatch/Async.h>

#include <QPointer>

QxDelayLayoutView::QxDelayLayoutView(QWidget *parent)
    : QxLayoutView(parent)
{ }

QxDelayLayoutView::~QxDelayLayoutView() = default;

void QxDelayLayoutView::initView()
{
    m_observesFrame = true;
}

void QxDelayLayoutView::layoutSubviews(const QSizeF &size)
{
    layoutDelaySubviews(size);
}

void QxDelayLayoutView::frameDidChange()
{
    if (m_observesFrame)
        changeFrameSizeDelay();
}

void QxDelayLayoutView::layoutDelaySubviews(const QSizeF &)
{ }

void QxDelayLayoutView::changeFrameSizeDelay()
{
    // Example: three changes in one turn queue runs 1, 2 and 3, and only run 3 matches
    // m_changeIndex and lays out.
    const qint64 index = ++m_changeIndex;
    // A destroyed view simply drops its pending run.
    Async::main([view = QPointer<QxDelayLayoutView>(this), index] {
        if (view)
            view->changeFrameSize(index);
    });
}

void QxDelayLayoutView::changeFrameSize(qint64 index)
{
    if (index != m_changeIndex)
        return; // a later change has its own run
    const QSizeF size = frameSize();
    // A zero side means there is no real size yet, and an unchanged size needs no second pass.
    if (size.width() == 0 || size.height() == 0 || size == m_originSize)
        return;
    m_originSize = size;
    layoutDelaySubviews(size);
}
