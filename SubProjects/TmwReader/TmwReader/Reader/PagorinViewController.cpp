#include <TmwReader/Reader/PagorinViewController.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WebFetch.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinFooterViewController.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <utility>

namespace {

std::atomic<qint64> &controllerDeinitIndex()
{
    static std::atomic<qint64> index {0};
    return index;
}

const BookSourceReader *identity(const BookSourceReaderPtr &reader)
{
    return reader.get();
}

} // namespace

PagorinViewController::PagorinViewController() = default;

PagorinViewController::~PagorinViewController()
{
    const qint64 index = controllerDeinitIndex().fetch_add(1);
    TMW_LOG_VERBOSE(QStringLiteral("PagorinViewController.deinit:%1").arg(index));
    m_observer.removeAll();
    for (const auto &child : std::vector(childViewControllers()))
        child->removeFromParentViewController();
}

qint64 PagorinViewController::deinitIndex()
{
    return controllerDeinitIndex().load();
}

PagorinView *PagorinViewController::readerView() const
{
    return m_readerView;
}

void PagorinViewController::setChapterManager(const PagorinChapterManagerPtr &chapterManager)
{
    m_chapterManager = chapterManager;
    if (!m_titleController)
        return;
    m_titleController->setChapterManager(chapterManager);
    m_titleController->displayBookTitle();
}

void PagorinViewController::loadView()
{
    initViews();
    registerNotifications();
}

void PagorinViewController::initViews()
{
    m_titleController = std::make_shared<PagorinTitleViewController>();
    m_contentController = std::make_shared<PagorinContentViewController>();
    m_footerController = std::make_shared<PagorinFooterViewController>();
    m_titleController->setDelegate(this);
    addChildViewController(m_titleController);
    addChildViewController(m_contentController);
    addChildViewController(m_footerController);

    auto view = PagorinView::createTopLevel<PagorinView>();
    Qx::autoresizingMaskSize(view.get());
    view->setTitleView(m_titleController->view());
    view->setContentView(m_contentController->view());
    // The chapter pages follow the content area's size, as their autoresizing asks.
    Autoresizing::follow(m_contentController->view());
    view->setFooterView(m_footerController->view());
    // The window keeps the keyboard focus here; reading keys arrive through the filter.
    view->setFocusPolicy(Qt::StrongFocus);
    view->installEventFilter(this);

    m_viewTransition
        = std::make_unique<PagorinChapterViewAnimationTransition>(*m_contentController);
    m_readerView = view.get();
    setView(std::move(view));
}

void PagorinViewController::registerNotifications()
{
    m_observer.observe(ChapterWillLoadingNotification,
                       [this](const Notification &notice) { chapterWillLoading(notice); });
    m_observer.observe(ChapterDidLoadedNotification,
                       [this](const Notification &notice) { chapterDidLoaded(notice); });
    m_observer.observe(ChapterRequestLoadingNotification,
                       [this](const Notification &notice) { chapterRequestLoading(notice); });
    m_observer.observe(ChapterListWillLoadingNotification,
                       [this](const Notification &notice) { chapterListWillLoading(notice); });
    m_observer.observe(ChapterListDidLoadedNotification,
                       [this](const Notification &notice) { chapterListDidLoaded(notice); });
}

void PagorinViewController::readBook(const BookPtr &book)
{
    if (!book)
        return;
    if (m_chapterManager && m_chapterManager->book()
        && m_chapterManager->book()->id() == book->id())
        return;
    view(); // the screen must exist before a book can open in it
    // A running slide ends first, while its views still exist: the pages of this book go
    // below, and an animation must not outlive the view it moves.
    m_pendingChapter.reset();
    m_viewTransition->endTransition();
    removeViewManager();
    ++m_bookGeneration;
    setChapterManager(PagorinChapterManager::create(book));
    m_chapterManager->loadBookSources(false);
}

void PagorinViewController::displayChapter(const ReaderChapterPtr &chapter,
                                           PagorinChapterViewTransitionDirection direction)
{
    if (!chapter)
        return;
    if (m_viewTransition->isTransitioning()) {
        TMW_LOG_VERBOSE(QStringLiteral("viewTransition isTransitioning"));
        // Shown when the running slide ends, so the screen follows the reader.
        m_pendingChapter = chapter;
        return;
    }
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (!reader)
        return;
    m_titleController->displayChapterTitle();

    const auto manager = PagorinChapterPageViewManager::create(chapter, reader);
    manager->loadReaderChapter(false);
    const quint64 generation = m_bookGeneration;
    QPointer<PagorinViewController> self(this);
    m_viewTransition->transition(m_viewManager ? m_viewManager->viewController() : nullptr,
                                 manager->viewController(), direction, [self, manager, generation] {
                                     if (self)
                                         self->transitionCompleted(manager, generation);
                                 });
}

void PagorinViewController::transitionCompleted(
    const std::shared_ptr<PagorinChapterPageViewManager> &manager, quint64 generation)
{
    if (generation != m_bookGeneration) {
        // Another book opened while this chapter slid in: its pages leave as well.
        detachViewManager(manager);
    } else {
        removeViewManager();
        m_footerController->showFooterPage(manager->isSinglePage(), 0);
        m_viewManager = manager;
        manager->setDelegate(asManagerDelegate());
    }
    // The chapter asked for during the slide (unless it is the one that slid in).
    const ReaderChapterPtr pending = std::exchange(m_pendingChapter, nullptr);
    if (pending && pending != manager->readerChapter())
        displayChapter(pending, PagorinChapterViewTransitionDirection::NONE);
}

std::weak_ptr<PagorinChapterViewManagerDelegate> PagorinViewController::asManagerDelegate()
{
    // Controllers live in shared pointers (the window controller holds this one).
    const std::shared_ptr<ViewController> self = weak_from_this().lock();
    return std::static_pointer_cast<PagorinViewController>(self);
}

void PagorinViewController::removeViewManager()
{
    if (!m_viewManager)
        return;
    detachViewManager(std::exchange(m_viewManager, nullptr));
}

void PagorinViewController::detachViewManager(
    const std::shared_ptr<PagorinChapterViewManager> &manager)
{
    const std::shared_ptr<ViewController> pages = manager->viewController();
    pages->removeFromParentViewController();
    if (pages->isViewLoaded()) {
        pages->view()->hide();
        pages->view()->setParent(nullptr); // back to its controller, which deletes it
    }
    manager->setDelegate({});
}

void PagorinViewController::openHtmlPagorinSource(const QString &url)
{
    if (!isBrowsableUrl(url)) {
        TMW_LOG_WARNING(
            QStringLiteral("Not opened in the browser (not an http(s) address): %1").arg(url));
        return;
    }
    QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
}

bool PagorinViewController::isBrowsableUrl(const QString &url)
{
    return WebFetch::isWebUrl(QUrl(url, QUrl::StrictMode));
}

void PagorinViewController::refreshChapter()
{
    if (m_viewManager)
        m_viewManager->loadReaderChapter(true);
}

void PagorinViewController::chapterPageIndexChanged(bool isSinglePage, qint64 pageIndex)
{
    m_footerController->showFooterPage(isSinglePage, pageIndex);
}

void PagorinViewController::nextChapter()
{
    if (const BookSourceReaderPtr reader = readerToMove())
        displayChapter(reader->nextChapter(), PagorinChapterViewTransitionDirection::RIGHT);
}

void PagorinViewController::previousChapter()
{
    if (const BookSourceReaderPtr reader = readerToMove())
        displayChapter(reader->previousChapter(), PagorinChapterViewTransitionDirection::LEFT);
}

BookSourceReaderPtr PagorinViewController::readerToMove() const
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (reader && m_viewTransition->isTransitioning()) {
        // Moving the reader now would leave it on a chapter the screen never shows.
        TMW_LOG_VERBOSE(QStringLiteral("viewTransition isTransitioning"));
        return nullptr;
    }
    return reader;
}

void PagorinViewController::previousPage()
{
    if (!m_viewManager)
        return;
    if (m_viewManager->isStartPage())
        previousChapter();
    else
        m_viewManager->previousPage();
}

void PagorinViewController::nextPage()
{
    if (!m_viewManager)
        return;
    if (m_viewManager->isEndPage())
        nextChapter();
    else
        m_viewManager->nextPage();
}

void PagorinViewController::startPage()
{
    if (m_viewManager && !m_viewManager->isStartPage())
        m_viewManager->navigatePage(0, true);
}

void PagorinViewController::endPage()
{
    if (m_viewManager && !m_viewManager->isEndPage())
        m_viewManager->navigatePage(m_viewManager->pageCount() - 1, true);
}

void PagorinViewController::navigatePage(qint64 index)
{
    if (m_viewManager)
        m_viewManager->navigatePage(index, true);
}

bool PagorinViewController::keyDown(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('9')) {
        navigatePage(text.at(0).digitValue() - 1);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        previousPage();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Space:
        nextPage();
        return true;
    case Qt::Key_Down:
        nextChapter();
        return true;
    case Qt::Key_Up:
        previousChapter();
        return true;
    case Qt::Key_BracketLeft:
        startPage();
        return true;
    case Qt::Key_BracketRight:
        endPage();
        return true;
    default:
        return false;
    }
}

bool PagorinViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isViewLoaded() && watched == view()
        && keyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return ViewController::eventFilter(watched, event);
}

void PagorinViewController::chapterWillLoading(const Notification &)
{
    if (PagorinView *view = readerView())
        view->startLoading();
}

void PagorinViewController::chapterDidLoaded(const Notification &)
{
    if (PagorinView *view = readerView())
        view->stopLoading();
}

void PagorinViewController::chapterRequestLoading(const Notification &notification)
{
    // Only the reader this screen reads with may change the chapter: a late answer of
    // the previous book's reader would put its chapter (and its position) into this book.
    if (!isCurrentReader(notification.sender))
        return;
    const auto chapter = notification.value<ReaderChapterPtr>(PagorinManagerChapterKey);
    if (!chapter)
        return;
    m_titleController->closeChapterList();
    displayChapter(chapter, PagorinChapterViewTransitionDirection::NONE);
}

void PagorinViewController::chapterListWillLoading(const Notification &notification)
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (reader && reader->equals(static_cast<const BookSourceReader *>(notification.sender)))
        m_readerView->startLoading();
}

void PagorinViewController::chapterListDidLoaded(const Notification &notification)
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (reader && reader->equals(static_cast<const BookSourceReader *>(notification.sender)))
        m_readerView->stopLoading();
}

bool PagorinViewController::isCurrentReader(const void *sender) const
{
    const BookSourceReaderPtr current
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (!current || !sender)
        return false;
    if (sender == identity(current))
        return true;
    // The smart mode's chapters come from its selected per-site reader.
    const auto container = std::dynamic_pointer_cast<BookSecondarySourceReader>(current);
    return container && sender == identity(container->bookSourceReader());
}
