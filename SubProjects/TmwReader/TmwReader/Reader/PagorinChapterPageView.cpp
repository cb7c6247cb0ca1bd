#include <TmwReader/Reader/PagorinChapterPageView.h>

#include <TmwReader/Reader/NoReplyTextView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>

namespace {

// The first destroyed page view logs 1.
constinit DeinitCounter deinits("PagorinChapterPageView", DeinitCounter::Separator::Colon, 1);

} // namespace

PagorinChapterPageView::PagorinChapterPageView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinChapterPageView::~PagorinChapterPageView()
{
    TMW_LOG_DEINIT(deinits);
}

qint64 PagorinChapterPageView::deinitIndex()
{
    return deinits.value();
}

void PagorinChapterPageView::initView()
{
    // Both are children from their creation on: the first, then the second.
    m_firstPageView = createTextView(nullptr);
    m_secondPageView = createTextView(nullptr);
}

TextView *PagorinChapterPageView::firstPageView() const
{
    return m_firstPageView;
}

TextView *PagorinChapterPageView::secondPageView() const
{
    return m_secondPageView;
}

bool PagorinChapterPageView::singlePage() const
{
    return !m_secondPageView || !m_secondPageView->parentWidget();
}

NoReplyTextView *PagorinChapterPageView::createTextView(const TextContainerPtr &container)
{
    // Owned by this view from the start; the caller places it.
    auto *view = new NoReplyTextView(this);
    view->setGeometry(0, 0, 0, 0);
    view->setSelectable(true);
    view->setBackgroundColor(Qt::transparent);
    if (container)
        view->setTextContainer(container);
    return view;
}

void PagorinChapterPageView::addSecondPageView()
{
    if (!m_secondPageView || m_secondPageView->parentWidget() == this)
        return;
    // Back under the spread's ownership, as its last child.
    m_detachedSecondPageView.release()->setParent(this);
    m_secondPageView->show();
}

void PagorinChapterPageView::removeSecondPageView()
{
    if (!m_secondPageView || !m_secondPageView->parentWidget())
        return;
    m_secondPageView->setParent(nullptr);
    m_detachedSecondPageView.reset(m_secondPageView);
}

void PagorinChapterPageView::replaceTextViewContainer(TextView *view,
                                                      const TextContainerPtr &container)
{
    if (view && container)
        view->setTextContainer(container);
}

void PagorinChapterPageView::replaceLayoutTextViewContainers(const TextContainerPtr &first,
                                                             const TextContainerPtr &second)
{
    replaceTextViewContainer(m_firstPageView, first);
    if (second) {
        addSecondPageView();
        replaceTextViewContainer(m_secondPageView, second);
    } else {
        removeSecondPageView();
    }
    relayoutSubviews();
}

void PagorinChapterPageView::setViewFrame(QWidget *view, const QRectF &frame)
{
    if (view && Geometry::frame(view) != frame)
        Geometry::setFrame(view, frame);
}

void PagorinChapterPageView::layoutSubviews(const QSizeF &size)
{
    if (size.isNull())
        return;
    // Each page keeps its text container's size and sits on the bottom edge (the extra
    // height stays above the text); the first one at the left edge, the second one at
    // the right edge.
    if (const TextContainerPtr first = m_firstPageView ? m_firstPageView->textContainer() : nullptr)
        setViewFrame(m_firstPageView,
                     QRectF(QPointF(0, size.height() - first->size().height()), first->size()));
    if (singlePage())
        return;
    if (const TextContainerPtr second = m_secondPageView->textContainer()) {
        const QSizeF page = second->size();
        setViewFrame(
            m_secondPageView,
            QRectF(QPointF(size.width() - page.width(), size.height() - page.height()), page));
    }
}
