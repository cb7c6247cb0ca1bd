#pragma once

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinChapterListViewControllerDelegate.h>
#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <TmwReader/ChapterList/PagorinChapterListModel.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>

#include <QListView>
#include <QPointer>

#include <memory>

class PagorinChapterManager;
class PagorinListEmptyState;
struct Notification;

// The chooser's chapter list: the chapters of the listed reader under a title row with
// the change-source and refresh buttons. A double click makes the listed reader the
// manager's current reader and requests the selected chapter; the listed reader's list
// notices (a listed smart mode's site-list notices too) drive the spinner, the reload and
// the selection of its current chapter. Listed, a reader's list shows as it stands: on
// its way, could not be loaded (or asked for), empty, or its rows. Before the manager has
// chosen a reader, the book's sources are the list: their load turns the spinner, and the
// refresh asks for them. Whenever the manager's reader changes, the panel lists it. A list
// that cannot be asked for leaves the refresh button disabled.
class PagorinChapterListViewController final : public ViewController
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 30;

    PagorinChapterListViewController();
    ~PagorinChapterListViewController() override;

    void setDelegate(const WeakDelegate<PagorinChapterListViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    QListView *tableView() const { return m_tableView; }
    PagorinChapterListModel *model() const { return m_model; }
    PagorinChapterListTitleView *titleView();
    PagorinListEmptyState *emptyState() const { return m_emptyState; }

    std::shared_ptr<PagorinChapterManager> chapterManager() const { return m_chapterManager; }
    // Another manager clears the listed reader (title "Source", no rows; the spinner turns
    // while its sources are on their way).
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager);
    BookSourceReaderPtr bookSourceReader() const { return m_bookSourceReader; }
    // Titles the panel with the reader's name and shows its chapters.
    void setBookSourceReader(const BookSourceReaderPtr &reader);

    void refreshChapterList();
    void chapterDoubleClicked();
    void chapterSourceClicked();
    // Selects and shows the row of `chapter`; nothing for none, a row out of range or a
    // row selected already.
    void scrollToSelectedChapter(const ReaderChapterPtr &chapter);

protected:
    void loadView() override;

private:
    bool isListed(const Notification &notification) const;
    void reloadData();
    void chapterListWillLoading(const Notification &notification);
    void chapterListDidLoaded(const Notification &notification);
    void chapterDidLoaded(const Notification &notification);
    // Until a reader is listed, the spinner turns while the book's sources load; once they
    // have, a listed reader they no longer hold gives way to the one read.
    void bookSourcesLoading(const Notification &notification, bool loading);
    void sourcesDidChanged(const Notification &notification);
    // Lists the manager's reader, its current chapter selected; nothing without one.
    void listReaderRead();
    void secondarySourcesDidChanged(const Notification &notification);
    int selectedRow() const;
    // The list load's spinner where PagorinListEmptyState::showLoad() puts it, or the
    // notice of an empty list.
    void showLoadingState();
    // What an empty list says: it could not be loaded or asked for, or the source has no
    // chapters; nothing before it answered.
    QString emptyNotice() const;

    WeakDelegate<PagorinChapterListViewControllerDelegate> m_delegate;
    QPointer<QListView> m_tableView;
    QPointer<PagorinChapterListModel> m_model;
    QPointer<PagorinChapterListTitleView> m_titleView;
    std::shared_ptr<PagorinChapterManager> m_chapterManager;
    BookSourceReaderPtr m_bookSourceReader;
    PagorinListEmptyState *m_emptyState = nullptr; // the table's child
    bool m_loading = false; // the listed reader's list load is under way
    NotificationObserver m_observer;
};
