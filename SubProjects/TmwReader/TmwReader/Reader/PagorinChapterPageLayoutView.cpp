/*
 * Forwards each size the delayed layout reports to the delegate, which is held weakly: once the
 * delegate is gone, the sizes are dropped without effect.
 */
#include <TmwReader/Reader/PagorinChapterPageLayoutView.h>

PagorinChapterPageLayoutView::PagorinChapterPageLayoutView(QWidget *parent)
    : QxDelayLayoutView(parent)
{ }

PagorinChapterPageLayoutView::~PagorinChapterPageLayoutView() = default;

void PagorinChapterPageLayoutView::setDelegate(
    const WeakDelegate<PagorinChapterPageLayoutViewDelegate> &delegate)
{
    m_delegate = delegate;
}

void PagorinChapterPageLayoutView::layoutDelaySubviews(const QSizeF &size)
{
    if (const auto delegate = m_delegate.lock())
        delegate->chapterViewSizeChanged(size);
}
