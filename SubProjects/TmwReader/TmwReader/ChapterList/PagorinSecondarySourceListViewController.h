#pragma once

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QListView>
#include <QPointer>

struct Notification;

// The chooser's secondary-source list: one row per site reader of a smart-mode
// container, the container's selected reader marked, with change-source and refresh
// buttons. The container comes from the chooser or from the first will-load or
// selection-changed notice of any container; after that only notices of an equal
// container (the same book) count. A double click reports the selected row's reader.
class PagorinSecondarySourceListViewController final : public ViewController
{
    Q_OBJECT

public:
    PagorinSecondarySourceListViewController();
    ~PagorinSecondarySourceListViewController() override;

    // A QObject implementing the delegate, held weakly, or null.
    template<typename D> void setDelegate(D *delegate) { m_delegate.set(delegate); }

    QListView *tableView() const;
    PagorinChapterListTitleView *titleView();

    BookSecondarySourceReaderPtr secondaryBookSourceReader() const
    {
        return m_secondaryBookSourceReader;
    }
    // Titles the panel with the container's name and lists its readers anew.
    void setSecondaryBookSourceReader(const BookSecondarySourceReaderPtr &reader);

    void changeBookSources();
    void refreshSecondaryBookSources();
    void secondarySourceDoubleClicked();

protected:
    void loadView() override;

private:
    bool isOwnContainer(const Notification &notification) const;
    // Takes the notice's container when the panel has none yet.
    void adoptContainer(const Notification &notification);
    void reloadData();
    void secondaryBookSourcesWillLoading(const Notification &notification);
    void secondaryBookSourcesDidLoaded(const Notification &notification);
    void secondaryBookSourceDidChanged(const Notification &notification);

    WeakDelegate<PagorinSecondarySourceListViewControllerDelegate> m_delegate;
    QPointer<PagorinSourceTableView> m_tableView;
    QPointer<PagorinChapterListTitleView> m_titleView;
    BookSecondarySourceReaderPtr m_secondaryBookSourceReader;
    NotificationObserver m_observer;
};
