#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Notifications/Notification.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinTitleViewControllerDelegate.h>
#include <TmwReader/Manager/PagorinChapterManager.h>
#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Reader/PagorinChapterViewManager.h>
#include <TmwReader/Reader/PagorinChapterViewManagerDelegate.h>
#include <TmwReader/Reader/PagorinChapterViewTransition.h>
#include <TmwReader/Reader/PagorinChapterViewTransitionDirection.h>

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class PagorinChapterPageViewManager;
class PagorinContentViewController;
class PagorinFooterViewController;
class PagorinTitleViewController;
class PagorinView;
class QKeyEvent;

// The reader screen: title bar, content area and footer as child controllers inside one
// PagorinView. It opens a book (one chapter manager per book), shows every chapter a
// reader asks to show (one page-view manager per chapter, slid in by the chapter
// transition), maps the keyboard to page and chapter moves, runs the loading spinner
// (from opening a book until its first chapter's text shows or a notice says it failed,
// then from the open book's reader notices) and keeps the footer's page numbers with the
// shown pages.
// When the current reader's chapter list fails or is empty, or the shown chapter's
// text fails, the content area says so (and how to go on) until a later load succeeds,
// and the footer shows no numbers. A chapter whose fetch fails while it still holds its
// text keeps showing it with its numbers; when that fetch was the reader's reload, the
// footer says so in place of the numbers for a few seconds or until the next turn.
//
// Keys reach it through its view: the window keeps the keyboard focus on that view, and
// keys that the pages do not use travel up to it. GUI thread only.
class PagorinViewController final :
    public ViewController,
    public PagorinTitleViewControllerDelegate,
    public PagorinChapterViewManagerDelegate
{
    Q_OBJECT

public:
    PagorinViewController();
    ~PagorinViewController() override;

    // Destroyed controllers so far (the next destruction logs it).
    static qint64 deinitIndex();

    std::shared_ptr<PagorinTitleViewController> titleController() const
    {
        return m_titleController;
    }
    std::shared_ptr<PagorinContentViewController> contentController() const
    {
        return m_contentController;
    }
    std::shared_ptr<PagorinFooterViewController> footerController() const
    {
        return m_footerController;
    }
    // The root view; null before the view is loaded.
    PagorinView *readerView() const;

    PagorinChapterManagerPtr chapterManager() const { return m_chapterManager; }
    // Also hands the manager to the title bar, which then shows the book title.
    void setChapterManager(const PagorinChapterManagerPtr &chapterManager);
    // The page-view manager whose pages are on the screen.
    std::shared_ptr<PagorinChapterViewManager> viewManager() const { return m_viewManager; }
    PagorinChapterViewTransition *viewTransition() const { return m_viewTransition.get(); }

    // Opens a book: the book already open loads again what closing the reader cut (see
    // PagorinChapterManager::resumeTransfers()); another drops the shown pages and the
    // previous book's readers (its running transfers end) at once and starts loading
    // the new book's sources. The book already open opens as another does when its
    // restore could not read the stored position because another program held the file.
    // While a book is open, its stored position that the restore could not read shows by
    // itself once it reads (the file opens, or a save finds it): the book opens afresh.
    void readBook(const BookPtr &book);
    // The reader closes: the open book's transfers end (PagorinChapterManager::
    // cancelTransfers()), and what a running slide holds back (a reload, a chapter) is
    // dropped, so that nothing is asked for behind the closed window. Opening the book
    // again shows the reader's place and loads again what was cut.
    void closeBook();

    // Shows the chapter with the current reader, sliding in from the direction.
    void displayChapter(const ReaderChapterPtr &chapter,
                        PagorinChapterViewTransitionDirection direction
                        = PagorinChapterViewTransitionDirection::RIGHT);
    // Takes the shown pages off the screen.
    void removeViewManager();

    // PagorinTitleViewControllerDelegate
    // Opens the address in the browser when it is an http(s) address with a host.
    void openHtmlPagorinSource(const QString &url) override;
    // Reloads the shown chapter from its first spread; during a slide, the chapter it
    // brings, once it ends. While the current reader has no chapter list, asks for the
    // list again (one still on its way ends first). While the book's stored place waits
    // for its failed sources, also asks for them again.
    void refreshChapter() override;

    // PagorinChapterViewManagerDelegate
    void chapterPageIndexChanged(bool isSinglePage, qint64 pageIndex) override;

    // Moves; the page moves turn into chapter moves at a chapter's first and last spread.
    void nextChapter();
    void previousChapter();
    void previousPage();
    void nextPage();
    void startPage();
    void endPage();
    void navigatePage(qint64 index);

    bool acceptsFirstResponder() const { return true; }
    // Handles the reading keys; false for any other key (left to the widgets above).
    bool keyDown(QKeyEvent *event);

    void chapterWillLoading(const Notification &notification);
    void chapterDidLoaded(const Notification &notification);
    void chapterRequestLoading(const Notification &notification);
    void chapterListWillLoading(const Notification &notification);
    void chapterListDidLoaded(const Notification &notification);
    // The current smart mode's source list answered: without any site it failed.
    void secondaryBookSourcesDidLoaded(const Notification &notification);
    // Tells the user once per run, in the window in front, that positions are not saved
    // (another program holding the file told as such, with the place it keeps unshown).
    void readRecordSaveFailed(const Notification &notification);

    // Whether a web address may be opened in the browser: http or https with a host,
    // parsed strictly.
    static bool isBrowsableUrl(const QString &url);

    // What the screen reports as failed; None while the pages are what they should be.
    // ChapterList: the list could not be loaded; NoChapters: it came back empty;
    // UnaskableChapterList: the source cannot ask for it (a reload asks nothing either).
    enum class LoadFailure {
        None = 0,
        ChapterList = 1,
        ChapterText = 2,
        NoChapters = 3,
        UnaskableChapterList = 4
    };
    LoadFailure loadFailure() const { return m_loadFailure; }
    // The notice's text for a failure: what failed, then the way on (translated).
    static QString loadFailureText(LoadFailure failure);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initViews();
    void registerNotifications();
    // The current reader, unless a slide runs (then null, logged).
    BookSourceReaderPtr readerToMove() const;
    // Whether the chapter notice's sender is the reader this screen reads with.
    bool isCurrentReader(const Notification &notification) const;
    // Whether the notice's sender is a reader of another book than the open one (a book
    // opened before, whose requests still answer).
    bool isFromAnotherBook(const Notification &notification) const;
    // Stops the spinner, unless the open book's first chapter is still on its way.
    void stopLoadingAfterOpening();
    // Ends the opening (and stops the spinner) once the placed chapter has its text.
    void endOpeningOnceTheTextShows();
    // Loads the current reader's list again (forced) while its last load failed or
    // came back empty; false when a list is there or still loading.
    bool reloadFailedChapterList();
    // The reload while the book's stored place waits for its failed sources asks for them
    // again (one request at a time).
    void reloadSourcesOfKeptPlace();
    // The reload while the current reader has no chapter list: a failed or empty one
    // loads again, one still on its way (it may trickle or stall until its deadline) ends
    // and is asked for again; without a reader, the book's sources are asked for again
    // the same way. False when the reader has a list or no book is open.
    bool reloadMissingChapterList();
    // Shows the current reader's chapter when the pages on screen are another's (a
    // chapter closing dropped from behind a slide).
    void showReadersPlace();
    // Drops the open book's manager and pages and opens the book with a new one.
    void openAfresh(const BookPtr &book);
    // The open book opens afresh (on a later turn of the loop) when its restore could not
    // read the stored position: once a save found the stored place (null), or once the
    // storage's connection opened while the place is still unread there.
    void showStoredPlace(const void *openedConnection);
    // This controller as the page-view managers' (weakly held) delegate.
    WeakDelegate<PagorinChapterViewManagerDelegate> asManagerDelegate();
    void transitionCompleted(const std::shared_ptr<PagorinChapterPageViewManager> &manager,
                             quint64 generation);
    // Takes a page-view manager's pages off the screen and stops it reporting here.
    static void detachViewManager(const std::shared_ptr<PagorinChapterViewManager> &manager);
    // What an empty list that answered tells: failed, empty, or never asked for.
    static LoadFailure listFailure(const BookSourceReader &reader);
    // Stops the spinner, empties the footer and puts up the failure's notice.
    void showLoadFailure(LoadFailure failure);
    // Takes the notice down; the footer shows the numbers of the pages on screen again
    // when they are the chapter that has just loaded.
    void clearLoadFailure(const ReaderChapterPtr &loaded = nullptr);
    // The chapter of the pages on screen; null without pages.
    ReaderChapterPtr shownChapter() const;
    // Tells in the footer that the reload of the chapter on screen failed.
    void showReloadFailure(const ReaderChapterPtr &chapter);
    // The footer's numbers again (or the kept place's words), if a failed reload was
    // being told.
    void endReloadFailure();
    // What the footer says while no failed reload is told: that the book's sources failed
    // and its stored place waits for them; empty otherwise (the page numbers show).
    QString standingFooterMessage() const;
    void showStandingFooterMessage();

    std::shared_ptr<PagorinTitleViewController> m_titleController;
    std::shared_ptr<PagorinContentViewController> m_contentController;
    std::shared_ptr<PagorinFooterViewController> m_footerController;
    QPointer<PagorinView> m_readerView;
    PagorinChapterManagerPtr m_chapterManager;
    std::shared_ptr<PagorinChapterViewManager> m_viewManager;
    std::unique_ptr<PagorinChapterViewTransition> m_viewTransition;
    // The latest chapter asked for while a slide ran; shown when it ends.
    ReaderChapterPtr m_pendingChapter;
    // A reload asked for while a slide ran; it reloads what the slide leaves on screen.
    bool m_reloadAfterSlide = false;
    // Counts opened books, so a slide that ends after another book opened is dropped.
    quint64 m_bookGeneration = 0;
    bool m_chapterListFailed = false; // the current reader's last list load brought nothing
    // A book opened whose first chapter's text is not on the page yet, nor a notice up.
    bool m_opening = false;
    // Between readBook() and closeBook().
    bool m_bookOpen = false;
    LoadFailure m_loadFailure = LoadFailure::None;
    // Saving's trouble is told once a run: the window's controller lives as long as the
    // program does.
    bool m_saveFailureTold = false;
    // The chapter the reader last reloaded, until its answer arrives.
    std::weak_ptr<ReaderChapter> m_reloadedChapter;
    // The spread a failed reload is told on, while the footer tells it.
    std::optional<qint64> m_reloadFailureSpread;
    QTimer m_reloadFailureTimer;
    NotificationObserver m_observer; // last: its registrations go first
};
