/*
 * Lays out one spread's page view from a chapter's list of text containers. It records the page
 * mode and list it was last given, so a caller can skip a repeat layout through isLaidOutWith().
 * releaseChapter() forgets that record and detaches the containers from both pages.
 */
#include <TmwReader/Reader/PagorinChapterViewController.h>

#include <TmwReader/Reader/PagorinChapterPageView.h>

#include <TmwCore/Platform/TextView.h>
#include <TmwCore/QxViews/QxChain.h>

PagorinChapterViewController::PagorinChapterViewController() = default;

PagorinChapterViewController::~PagorinChapterViewController() = default;

PagorinChapterPageView *PagorinChapterViewController::chapterPageView()
{
    return qobject_cast<PagorinChapterPageView *>(view());
}

void PagorinChapterViewController::loadView()
{
    auto pageView = QxInitView::createTopLevel<PagorinChapterPageView>();
    Qx::autoresizingMaskSize(pageView.get());
    setView(std::move(pageView));
}

void PagorinChapterViewController::layoutPageView(bool single,
                                                  const QList<TextContainerPtr> &containers)
{
    // The mode and list are recorded before the range check, so a spread past the containers still
    // counts as laid out with them.
    m_laidOut = true;
    m_laidOutSingle = single;
    m_laidOutContainers = containers;
    // Example: index 3 takes container 3 in single mode, or containers 6 and 7 in two-page mode.
    const qint64 first = single ? m_index : 2 * m_index;
    if (first < 0 || first >= containers.size())
        return;
    // With an odd container count, the last two-page spread gets a null second container. For
    // example, 7 containers at index 3 give container 6 and null.
    const TextContainerPtr second
        = !single && first + 1 < containers.size() ? containers.at(first + 1) : nullptr;
    if (PagorinChapterPageView *pageView = chapterPageView())
        pageView->replaceLayoutTextViewContainers(containers.at(first), second);
}

bool PagorinChapterViewController::isLaidOutWith(bool single,
                                                 const QList<TextContainerPtr> &containers) const
{
    return m_laidOut && m_laidOutSingle == single && m_laidOutContainers == containers;
}

void PagorinChapterViewController::releaseChapter()
{
    m_laidOut = false;
    m_laidOutContainers.clear();
    // isViewLoaded() is checked first, so releasing never loads a view just to empty it.
    PagorinChapterPageView *pageView = isViewLoaded() ? chapterPageView() : nullptr;
    if (!pageView)
        return;
    for (TextView *page : {pageView->firstPageView(), pageView->secondPageView()}) {
        if (page)
            page->setTextContainer(nullptr);
    }
}
