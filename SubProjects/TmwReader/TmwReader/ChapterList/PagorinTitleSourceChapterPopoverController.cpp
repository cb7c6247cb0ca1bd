#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwReader/ChapterList/PagorinChapterListViewController.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewController.h>
#include <TmwReader/ChapterList/PagorinSourceListViewController.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QWidget>

#include <utility>

PagorinTitleSourceChapterPopoverController::PagorinTitleSourceChapterPopoverController() = default;

PagorinTitleSourceChapterPopoverController::~PagorinTitleSourceChapterPopoverController() = default;

void PagorinTitleSourceChapterPopoverController::loadView()
{
    auto host = std::make_unique<QWidget>();
    Autoresizing::setMask(host.get(), Autoresizing::WidthSizable | Autoresizing::HeightSizable);
    // The panel on screen fills the host through its own autoresizing.
    Autoresizing::follow(host.get());

    m_sourceListController = std::make_shared<PagorinSourceListViewController>();
    m_sourceListController->setDelegate(this);
    m_secondarySourceListController = std::make_shared<PagorinSecondarySourceListViewController>();
    m_secondarySourceListController->setDelegate(this);
    m_chapterListController = std::make_shared<PagorinChapterListViewController>();
    m_chapterListController->setDelegate(this);

    m_sourceListController->view();
    m_secondarySourceListController->view();
    m_chapterListController->view();
    addChildViewController(m_sourceListController);
    addChildViewController(m_secondarySourceListController);
    addChildViewController(m_chapterListController);

    QWidget *chapters = m_chapterListController->view();
    chapters->setParent(host.get());
    Geometry::setFrame(chapters, QRectF(QPointF(), QSizeF(host->size())));
    chapters->show();
    m_visible = m_chapterListController.get();
    setView(std::move(host));
}

ViewController *PagorinTitleSourceChapterPopoverController::visibleController() const
{
    return m_visible;
}

void PagorinTitleSourceChapterPopoverController::chapterManager(
    const std::shared_ptr<PagorinChapterManager> &manager)
{
    view();
    // A book opened afresh has a smart mode of its own: the sites of the one before (the
    // same book's too) can no longer be read, and the panel takes the new one's first notice.
    if (manager != m_chapterListController->chapterManager()) {
        m_secondarySourceListController->setSecondaryBookSourceReader(nullptr);
        // The chapter list and the sources follow the new book by themselves; the emptied
        // sites would go on showing a smart mode no longer read.
        m_leftOnBookBefore = m_visible == m_secondarySourceListController.get();
    }
    m_sourceListController->setChapterManager(manager);
    m_chapterListController->setChapterManager(manager);
    if (view()->isVisible())
        willOpen();
}

void PagorinTitleSourceChapterPopoverController::willOpen()
{
    if (!std::exchange(m_leftOnBookBefore, false))
        return;
    const auto manager = m_chapterListController->chapterManager();
    const BookSourceReaderPtr read = manager ? manager->bookSourceReader() : nullptr;
    const auto container
        = read && read->hasSecondarySources() ? read->secondarySourceContainer() : nullptr;
    // Not a step back or on: the book changed under the chooser, which no slide tells.
    if (container) {
        listSites(container);
        slide(m_visible, m_secondarySourceListController.get(), Transition::None);
    } else {
        slide(m_visible, m_chapterListController.get(), Transition::None);
    }
}

void PagorinTitleSourceChapterPopoverController::changeBookSourceFromChapterList()
{
    const BookSourceReaderPtr reader = m_chapterListController->bookSourceReader();
    // The sites panel shows only with a smart mode listed: without one it has nothing to
    // list, say or refresh.
    if (reader && reader->isSecondary()
        && m_secondarySourceListController->secondaryBookSourceReader())
        navigateToBookSources(m_chapterListController.get(), m_secondarySourceListController.get());
    else
        navigateToBookSources(m_chapterListController.get(), m_sourceListController.get());
}

void PagorinTitleSourceChapterPopoverController::changeBookSourceFromSecondarySources()
{
    navigateToBookSources(m_secondarySourceListController.get(), m_sourceListController.get());
}

void PagorinTitleSourceChapterPopoverController::secondarySourceSelected(
    const BookSourceReaderPtr &reader)
{
    loadPagorinSource(m_secondarySourceListController.get(), reader);
}

void PagorinTitleSourceChapterPopoverController::sourceSelected(const BookSourceReaderPtr &reader)
{
    loadPagorinSource(m_sourceListController.get(), reader);
}

void PagorinTitleSourceChapterPopoverController::navigateToBookSources(ViewController *from,
                                                                       ViewController *target)
{
    slide(from, target, Transition::SlideRight);
}

void PagorinTitleSourceChapterPopoverController::loadPagorinSource(
    ViewController *from, const BookSourceReaderPtr &reader)
{
    if (!reader || !isViewLoaded())
        return;
    if (reader->hasSecondarySources()) {
        const auto container = reader->secondarySourceContainer();
        if (!container)
            return;
        listSites(container);
        slide(from, m_secondarySourceListController.get(), Transition::SlideLeft);
        return;
    }
    if (reader->isHtml()) {
        // Not read here: its page opens in the browser; the chooser stays as it is.
        if (auto *delegate = m_delegate.get(); delegate && reader->source())
            delegate->openHtmlPagorinSource(reader->source()->link());
        return;
    }
    if (!reader->equals(m_chapterListController->bookSourceReader().get())) {
        m_chapterListController->setBookSourceReader(reader);
        reader->loadReaderChapterList(false);
    }
    slide(from, m_chapterListController.get(), Transition::SlideLeft);
}

void PagorinTitleSourceChapterPopoverController::listSites(
    const BookSecondarySourceReaderPtr &container)
{
    // Listed anew on every visit, as it stands: a cut of its site list posts nothing.
    m_secondarySourceListController->setSecondaryBookSourceReader(container);
    // Without sites (failed, cut or none yet) it asks for them, as a reader without
    // chapters does; one on its way is waited for.
    if (container->bookSourceReaders().isEmpty())
        container->loadSecondaryBookSources(false);
}

void PagorinTitleSourceChapterPopoverController::slide(ViewController *from, ViewController *to,
                                                       Transition transition)
{
    if (!m_visible || !to || to == m_visible)
        return;
    // Requests come from the panel on screen (one off screen cannot be clicked); sliding
    // out any other would leave the host showing two panels.
    TMW_ASSERT(from == m_visible, from = m_visible);
    m_visible = to;
    this->transition(from, to, transition);
}
