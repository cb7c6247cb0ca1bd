#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinChapterListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinSourceListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinTitleViewControllerDelegate.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <memory>

class BookSecondarySourceReader;
class PagorinChapterListViewController;
class PagorinChapterManager;
class PagorinSecondarySourceListViewController;
class PagorinSourceListViewController;

// The chooser's content: three panels in one host view, one on screen at a time — the
// chapter list (first), the book's sources and a smart-mode container's sites. Choosing
// a source only browses: it leads to that source's chapter list (or the container's
// sites) and never changes the reading source; a web-page source's link goes to the
// delegate instead. Going back slides right, going on slides left. GUI thread only.
class PagorinTitleSourceChapterPopoverController final :
    public ViewController,
    public PagorinSourceListViewControllerDelegate,
    public PagorinSecondarySourceListViewControllerDelegate,
    public PagorinChapterListViewControllerDelegate
{
    Q_OBJECT

public:
    PagorinTitleSourceChapterPopoverController();
    ~PagorinTitleSourceChapterPopoverController() override;

    PagorinTitleViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PagorinTitleViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    // The panels; null until the view is loaded.
    const std::shared_ptr<PagorinSourceListViewController> &sourceListController() const
    {
        return m_sourceListController;
    }
    const std::shared_ptr<PagorinSecondarySourceListViewController> &
    secondarySourceListController() const
    {
        return m_secondarySourceListController;
    }
    const std::shared_ptr<PagorinChapterListViewController> &chapterListController() const
    {
        return m_chapterListController;
    }
    // The panel whose view is in the host view; null until the view is loaded.
    ViewController *visibleController() const;

    // A newly opened book: the source list and the chapter list take its manager, the
    // secondary-source list lets go of the smart mode it listed. The panel on screen stays,
    // but for a chooser left on the sites of the book before: it opens on the new book's
    // list (willOpen()), at once while it shows.
    void chapterManager(const std::shared_ptr<PagorinChapterManager> &manager);
    // The chooser opens: left on the sites of a book before, it shows the sites of the
    // smart mode the book is read in, else the chapter list (the reading source's
    // chapters, or the book's sources on their way).
    void willOpen();

    // PagorinChapterListViewControllerDelegate: back to the container's sites when the
    // listed reader is one of them, else to the book's sources.
    void changeBookSourceFromChapterList() override;
    // PagorinSecondarySourceListViewControllerDelegate
    void changeBookSourceFromSecondarySources() override;
    void secondarySourceSelected(const BookSourceReaderPtr &reader) override;
    // PagorinSourceListViewControllerDelegate
    void sourceSelected(const BookSourceReaderPtr &reader) override;

    void navigateToBookSources(ViewController *from, ViewController *target);
    // What choosing `reader` in the panel `from` (on screen) leads to.
    void loadPagorinSource(ViewController *from, const BookSourceReaderPtr &reader);

protected:
    void loadView() override;

private:
    // Lists the smart mode's sites as they stand, asking for them when it has none.
    void listSites(const std::shared_ptr<BookSecondarySourceReader> &container);
    void slide(ViewController *from, ViewController *to, Transition transition);

    WeakDelegate<PagorinTitleViewControllerDelegate> m_delegate;
    std::shared_ptr<PagorinSourceListViewController> m_sourceListController;
    std::shared_ptr<PagorinSecondarySourceListViewController> m_secondarySourceListController;
    std::shared_ptr<PagorinChapterListViewController> m_chapterListController;
    ViewController *m_visible = nullptr;
    // The panel on screen lists the sites of a book no longer read.
    bool m_leftOnBookBefore = false;
};
