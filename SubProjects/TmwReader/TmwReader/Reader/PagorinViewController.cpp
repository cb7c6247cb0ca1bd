#include <TmwReader/Reader/PagorinViewController.h>

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/WebFetch.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewAnimationTransition.h>
#include <TmwReader/Reader/PagorinContentView.h>
#include <TmwReader/Reader/PagorinContentViewController.h>
#include <TmwReader/Reader/PagorinFooterViewController.h>
#include <TmwReader/Reader/PagorinTitleViewController.h>
#include <TmwReader/Reader/PagorinView.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace {

constinit DeinitCounter deinits("PagorinViewController", DeinitCounter::Separator::Colon);

// How long a failed reload is told in the footer unless the reader turns on earlier.
constexpr int kReloadFailureShownMs = 4000;

} // namespace

PagorinViewController::PagorinViewController()
{
    m_reloadFailureTimer.setSingleShot(true);
    m_reloadFailureTimer.setInterval(kReloadFailureShownMs);
    connect(&m_reloadFailureTimer, &QTimer::timeout, this,
            &PagorinViewController::endReloadFailure);
}

PagorinViewController::~PagorinViewController()
{
    TMW_LOG_DEINIT(deinits);
    m_observer.removeAll();
    for (const auto &child : std::vector(childViewControllers()))
        child->removeFromParentViewController();
}

qint64 PagorinViewController::deinitIndex()
{
    return deinits.value();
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
    m_observer.observe(
        SecondaryBookSourcesDidLoadedNotification,
        [this](const Notification &notice) { secondaryBookSourcesDidLoaded(notice); });
    m_observer.observe(ReadRecordSaveFailedNotification,
                       [this](const Notification &notice) { readRecordSaveFailed(notice); });
    m_observer.observe(StoredReadRecordReadableNotification, [this](const Notification &notice) {
        if (ReaderNotices::isFrom(notice, m_chapterManager.get()))
            showStoredPlace(nullptr);
    });
    m_observer.observe(StoredPlaceKeptChangedNotification, [this](const Notification &notice) {
        if (ReaderNotices::isFrom(notice, m_chapterManager.get()))
            showStandingFooterMessage();
    });
    m_observer.observe(DatabaseDidOpenNotification,
                       [this](const Notification &notice) { showStoredPlace(notice.sender); });
}

void PagorinViewController::readBook(const BookPtr &book)
{
    if (!book)
        return;
    m_bookOpen = true;
    // A restore that could not read the stored position because another program held the
    // file leaves it stored, and so do sources that failed: the book then opens afresh, so
    // that a new restore shows it.
    if (m_chapterManager && m_chapterManager->book() && m_chapterManager->book()->id() == book->id()
        && m_chapterManager->storedPositionRead() != BookReadRecordTable::StoredRead::Held
        && !m_chapterManager->keepsStoredPlace()) {
        // Back after the reader closed: its place shows, and what the close cut loads
        // again (the place first, so that its text is not asked for twice).
        showReadersPlace();
        m_chapterManager->resumeTransfers();
        reloadFailedChapterList();
        return;
    }
    openAfresh(book);
}

void PagorinViewController::openAfresh(const BookPtr &book)
{
    view(); // the screen must exist before a book can open in it
    // A running slide ends first, while its views still exist: the pages of this book go
    // below, and an animation must not outlive the view it moves.
    m_pendingChapter.reset();
    m_reloadAfterSlide = false;
    m_viewTransition->endTransition();
    removeViewManager();
    endReloadFailure();
    m_reloadedChapter.reset();
    // The previous book's numbers stay until this book places a chapter or fails.
    clearLoadFailure();
    ++m_bookGeneration;
    m_chapterListFailed = false;
    // Turns from here until the first chapter's text is on the page or a notice says why
    // not: the sources alone may take as long as their request's timeout.
    m_opening = true;
    if (PagorinView *view = readerView())
        view->startLoading();
    // The previous book's transfers (its sources request and its readers') end once
    // this book's manager is in place, so that their failing completions change nothing
    // here, and give their connections back to this book's requests (a host has only
    // six; a stalled one would hold its connection until its deadline).
    const PagorinChapterManagerPtr dropped = m_chapterManager;
    setChapterManager(PagorinChapterManager::create(book));
    showStandingFooterMessage();
    if (dropped)
        dropped->cancelTransfers();
    m_chapterManager->loadBookSources(false);
}

void PagorinViewController::showStoredPlace(const void *openedConnection)
{
    const PagorinChapterManagerPtr manager = m_chapterManager;
    if (!manager || !m_bookOpen
        || manager->storedPositionRead() == BookReadRecordTable::StoredRead::Read)
        return;
    // Never from inside the notice: a save runs inside a chapter's load notice, whose other
    // observers still hold this book's pages.
    QTimer::singleShot(0, this, [this, manager, openedConnection] {
        if (manager != m_chapterManager || !m_bookOpen)
            return;
        const BookPtr book = manager->book();
        if (openedConnection) {
            DBService &storage = DBService::instance();
            // Where the file held no place of the book, the run's own became the stored one.
            if (openedConnection != storage.db().get()
                || !storage.bookRecordTable().storedUnread(book->id()))
                return;
        }
        TMW_LOG_INFO(QStringLiteral("the stored reading position of book %1 reads now; "
                                    "opening the book there")
                         .arg(book->id()));
        openAfresh(book);
    });
}

void PagorinViewController::closeBook()
{
    m_bookOpen = false;
    // Held for the end of the slide, they would ask for texts behind the closed window.
    m_pendingChapter.reset();
    m_reloadAfterSlide = false;
    if (m_chapterManager)
        m_chapterManager->cancelTransfers();
}

void PagorinViewController::showReadersPlace()
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (!reader || reader->isRecordPending())
        return;
    const ReaderChapterPtr current = reader->currentChapter();
    if (current && current != shownChapter())
        displayChapter(current, PagorinChapterViewTransitionDirection::NONE);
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
        endReloadFailure();
        // A chapter whose text failed puts up empty pages: they get no numbers.
        if (m_loadFailure == LoadFailure::None)
            m_footerController->showFooterPage(manager->isSinglePage(), 0);
        else
            m_footerController->clearFooterPage();
        m_viewManager = manager;
        manager->setDelegate(asManagerDelegate());
        endOpeningOnceTheTextShows();
    }
    // The chapter asked for during the slide (unless it is the one that slid in).
    const ReaderChapterPtr pending = std::exchange(m_pendingChapter, nullptr);
    if (pending && pending != manager->readerChapter())
        displayChapter(pending, PagorinChapterViewTransitionDirection::NONE);
    // A reload asked for during the slide: the chapter on screen once no slide runs.
    if (m_reloadAfterSlide && !m_viewTransition->isTransitioning()) {
        m_reloadAfterSlide = false;
        refreshChapter();
    }
}

WeakDelegate<PagorinChapterViewManagerDelegate> PagorinViewController::asManagerDelegate()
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
    if (m_viewTransition->isTransitioning()) {
        // The pages still up are leaving: reloading them would put the reader back on
        // their chapter while the screen goes on to the next one.
        TMW_LOG_VERBOSE(QStringLiteral("viewTransition isTransitioning; reload when it ends"));
        m_reloadAfterSlide = true;
        return;
    }
    // The reader shown meanwhile reloads as any other does; the sources go last, since
    // their answer may take the book to its stored place at once.
    if (!reloadMissingChapterList() && m_viewManager) {
        m_reloadedChapter = shownChapter();
        m_viewManager->loadReaderChapter(true);
    }
    reloadSourcesOfKeptPlace();
}

ReaderChapterPtr PagorinViewController::shownChapter() const
{
    const auto pages = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(m_viewManager);
    return pages ? pages->readerChapter() : nullptr;
}

void PagorinViewController::chapterPageIndexChanged(bool isSinglePage, qint64 pageIndex)
{
    // The reload goes back to the first spread, which keeps the message; a turn ends it.
    if (m_reloadFailureSpread && *m_reloadFailureSpread != pageIndex)
        endReloadFailure();
    if (m_loadFailure == LoadFailure::None)
        m_footerController->showFooterPage(isSinglePage, pageIndex);
}

void PagorinViewController::nextChapter()
{
    if (reloadFailedChapterList())
        return;
    if (const BookSourceReaderPtr reader = readerToMove())
        displayChapter(reader->nextChapter(), PagorinChapterViewTransitionDirection::RIGHT);
}

void PagorinViewController::previousChapter()
{
    if (reloadFailedChapterList())
        return;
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

void PagorinViewController::chapterWillLoading(const Notification &notification)
{
    // The previous book's readers load nothing this screen shows.
    if (isFromAnotherBook(notification))
        return;
    if (PagorinView *view = readerView())
        view->startLoading();
}

void PagorinViewController::chapterDidLoaded(const Notification &notification)
{
    if (!isFromAnotherBook(notification))
        stopLoadingAfterOpening();
    if (!isCurrentReader(notification))
        return;
    const auto chapter = notification.value<ReaderChapterPtr>(PagorinManagerChapterKey);
    if (!chapter)
        return;
    const bool reloaded = m_reloadedChapter.lock() == chapter;
    if (reloaded)
        m_reloadedChapter.reset();
    if (chapter->isLoaded()) {
        if (reloaded)
            endReloadFailure();
        clearLoadFailure(chapter);
        endOpeningOnceTheTextShows();
        return;
    }
    // Only the chapter the reader stands on is reported: one left behind by a quick
    // move on may fail without the screen saying so.
    if (ReaderNotices::reader(notification)->currentChapter() != chapter)
        return;
    if (chapter->content().isEmpty()) {
        showLoadFailure(LoadFailure::ChapterText);
        return;
    }
    // The text read before is still there: it stays readable with its numbers. Only the
    // reload the reader asked for is told, briefly and beside the text, never going back.
    clearLoadFailure(chapter);
    m_opening = false;
    stopLoadingAfterOpening();
    if (reloaded)
        showReloadFailure(chapter);
}

void PagorinViewController::chapterRequestLoading(const Notification &notification)
{
    // Only the reader this screen reads with may change the chapter: a late answer of
    // the previous book's reader would put its chapter (and its position) into this book.
    if (!isCurrentReader(notification))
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
    if (ReaderNotices::isFromEqual(notification, reader.get())) {
        if (PagorinView *view = readerView())
            view->startLoading();
    }
    if (isCurrentReader(notification))
        m_chapterListFailed = false;
}

void PagorinViewController::chapterListDidLoaded(const Notification &notification)
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (ReaderNotices::isFromEqual(notification, reader.get()))
        stopLoadingAfterOpening();
    if (!isCurrentReader(notification))
        return;
    m_chapterListFailed = reader->chapters().isEmpty();
    // A failed refresh keeps the chapters it had.
    const BookSourceReader *loaded = ReaderNotices::reader(notification);
    if (loaded->chapters().isEmpty()) {
        // The pages still up belong to another source or book: nothing of this one shows.
        removeViewManager();
        showLoadFailure(listFailure(*loaded));
    } else if (m_loadFailure == LoadFailure::ChapterList || m_loadFailure == LoadFailure::NoChapters
               || m_loadFailure == LoadFailure::UnaskableChapterList) {
        clearLoadFailure();
    }
}

void PagorinViewController::secondaryBookSourcesDidLoaded(const Notification &notification)
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    if (!reader || !ReaderNotices::isFrom(notification, reader.get()))
        return;
    const BookSecondarySourceReaderPtr container = reader->secondarySourceContainer();
    if (!container || !container->bookSourceReaders().isEmpty())
        return;
    // Its source list failed or came back empty: no site has a list to load, so this is
    // the smart mode's failed (or empty) list.
    m_chapterListFailed = true;
    removeViewManager();
    showLoadFailure(listFailure(*container));
}

PagorinViewController::LoadFailure
PagorinViewController::listFailure(const BookSourceReader &reader)
{
    if (!reader.canAskForChapterList())
        return LoadFailure::UnaskableChapterList;
    return reader.chapterListFailed() ? LoadFailure::ChapterList : LoadFailure::NoChapters;
}

QString PagorinViewController::loadFailureText(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::None:
        return {};
    case LoadFailure::ChapterList:
        return qtTrId("ReaderNoticeChapterListFailed") + QLatin1Char('\n')
            + qtTrId("ReaderNoticeWayOn");
    case LoadFailure::NoChapters:
        return qtTrId("ReaderNoticeNoChapters") + QLatin1Char('\n') + qtTrId("ReaderNoticeWayOn");
    case LoadFailure::UnaskableChapterList:
        return qtTrId("ReaderNoticeChapterListUnaskable") + QLatin1Char('\n')
            + qtTrId("ReaderNoticeOtherSource");
    case LoadFailure::ChapterText:
        return qtTrId("ReaderNoticeChapterFailed") + QLatin1Char('\n')
            + qtTrId("ReaderNoticeWayOn");
    }
    return {};
}

void PagorinViewController::stopLoadingAfterOpening()
{
    if (m_opening)
        return;
    if (PagorinView *view = readerView())
        view->stopLoading();
}

void PagorinViewController::endOpeningOnceTheTextShows()
{
    const auto pages = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(m_viewManager);
    if (!m_opening || !pages || !pages->readerChapter() || !pages->readerChapter()->isLoaded())
        return;
    m_opening = false;
    if (PagorinView *view = readerView())
        view->stopLoading();
}

void PagorinViewController::showReloadFailure(const ReaderChapterPtr &chapter)
{
    const auto pages = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(m_viewManager);
    if (!isViewLoaded() || !pages || pages->readerChapter() != chapter)
        return;
    m_reloadFailureSpread = pages->pageIndex();
    m_footerController->showFooterMessage(qtTrId("ReaderNoticeChapterFailed"));
    m_reloadFailureTimer.start();
}

void PagorinViewController::endReloadFailure()
{
    m_reloadFailureTimer.stop();
    if (!std::exchange(m_reloadFailureSpread, std::nullopt) || !isViewLoaded())
        return;
    m_footerController->showFooterMessage(standingFooterMessage());
}

QString PagorinViewController::standingFooterMessage() const
{
    if (!m_chapterManager || !m_chapterManager->keepsStoredPlace())
        return {};
    return qtTrId("ReaderPlaceKeptSourcesFailed");
}

void PagorinViewController::showStandingFooterMessage()
{
    // A failed reload told meanwhile gives the footer back to it when it ends.
    if (!isViewLoaded() || m_reloadFailureSpread)
        return;
    m_footerController->showFooterMessage(standingFooterMessage());
}

void PagorinViewController::showLoadFailure(LoadFailure failure)
{
    m_loadFailure = failure;
    m_opening = false;
    endReloadFailure();
    if (!isViewLoaded())
        return;
    readerView()->stopLoading();
    m_footerController->clearFooterPage();
    m_contentController->contentView()->setNotice(loadFailureText(failure));
}

void PagorinViewController::clearLoadFailure(const ReaderChapterPtr &loaded)
{
    if (m_loadFailure == LoadFailure::None)
        return;
    m_loadFailure = LoadFailure::None;
    if (!isViewLoaded())
        return;
    m_contentController->contentView()->setNotice(QString());
    const auto pages = std::dynamic_pointer_cast<PagorinChapterPageViewManager>(m_viewManager);
    if (loaded && pages && pages->readerChapter() == loaded)
        m_footerController->showFooterPage(pages->isSinglePage(), pages->pageIndex());
}

void PagorinViewController::readRecordSaveFailed(const Notification &notification)
{
    if (m_saveFailureTold || !isViewLoaded())
        return;
    m_saveFailureTold = true;
    QString text;
    if (!notification.value<bool>(ReadRecordSaveHeldKey))
        text = qtTrId("ReaderSaveFailed").arg(notification.value<QString>(ReadRecordSaveErrorKey));
    else if (m_chapterManager
             && m_chapterManager->storedPositionRead() == BookReadRecordTable::StoredRead::Held)
        text = qtTrId("ReaderPlaceHeld");
    else
        text = qtTrId("ReaderSaveHeld");
    QWidget *front = QApplication::activeWindow();
    auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, front ? front : view()->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

bool PagorinViewController::reloadFailedChapterList()
{
    const BookSourceReaderPtr reader
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    // Once a list is there, reload, chapter keys and opening again keep their usual rules.
    if (!reader || !m_chapterListFailed || !reader->chapters().isEmpty())
        return false;
    TMW_LOG_DEBUG(QStringLiteral("chapter list failed or came back empty; loading it again"));
    // Its next answer says again; a smart mode asking for its source list posts no
    // list-loading notice that would clear it.
    m_chapterListFailed = false;
    reader->loadReaderChapterList(true);
    return true;
}

void PagorinViewController::reloadSourcesOfKeptPlace()
{
    if (!m_chapterManager || !m_chapterManager->keepsStoredPlace())
        return;
    TMW_LOG_DEBUG(QStringLiteral("the stored position waits for the book's sources; asking "
                                 "for them again"));
    m_chapterManager->refreshBookSources();
}

bool PagorinViewController::reloadMissingChapterList()
{
    if (reloadFailedChapterList())
        return true;
    if (!m_chapterManager)
        return false;
    const BookSourceReaderPtr reader = m_chapterManager->bookSourceReader();
    if (!reader) {
        // The book's sources have not arrived: they are what is missing.
        m_chapterManager->reloadBookSources();
        return true;
    }
    if (!reader->chapters().isEmpty())
        return false;
    reader->reloadChapterList();
    return true;
}

bool PagorinViewController::isFromAnotherBook(const Notification &notification) const
{
    const BookSourceReader *poster = ReaderNotices::reader(notification);
    const BookPtr open = m_chapterManager ? m_chapterManager->book() : nullptr;
    const BookPtr read = poster ? poster->book() : nullptr;
    return open && read && read->id() != open->id();
}

bool PagorinViewController::isCurrentReader(const Notification &notification) const
{
    const BookSourceReaderPtr current
        = m_chapterManager ? m_chapterManager->bookSourceReader() : nullptr;
    // The smart mode's chapters come from its selected per-site reader.
    return current
        && (ReaderNotices::isFrom(notification, current.get())
            || ReaderNotices::isFrom(notification, current->chapterReader()));
}
