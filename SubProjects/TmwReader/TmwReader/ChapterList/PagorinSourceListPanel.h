#pragma once

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QList>
#include <QListView>
#include <QPointer>
#include <QString>

#include <optional>

struct Notification;

// The panel both chooser source lists are: a titled frame over a table of readers with
// the listed reader marked, a refresh button, and the list's will-load, did-load and
// changed notices. While the list loads, the spinner takes the refresh button's place
// only over listed rows: with nothing listed it turns in the table and the refresh button
// stays, to end a list that trickles and ask again. A list that could not be loaded (or,
// of a source, came back empty) says so in the table, above any rows it still lists. A
// subclass is the list provider: it says which readers are listed under which title,
// which notices are its own, whether the list failed, and what its buttons and a double
// click do.
class PagorinSourceListPanel : public ViewController
{
    Q_OBJECT

public:
    ~PagorinSourceListPanel() override;

    QListView *tableView() const;
    PagorinChapterListTitleView *titleView();

protected:
    struct Look
    {
        bool showsIcons;
        Qt::PenStyle gridStyle;
        bool changeSourceButton;
        QString willLoadingNotification;
        QString didLoadedNotification;
        QString didChangedNotification;
    };
    explicit PagorinSourceListPanel(Look look);

    void loadView() override;

    // Titles the panel and lists the readers anew, once the view is loaded.
    void showList();
    void reloadData();
    void listDoubleClicked();
    // Subclasses call this first in their destructors: no notice reaches a hook after.
    void stopObserving();

    // The list provider.
    struct Listing
    {
        QList<BookSourceReaderPtr> readers;
        // The reader whose row carries the marker.
        BookSourceReaderPtr marked;
    };
    // None while the panel has nothing to list.
    virtual std::optional<Listing> listing() const = 0;
    virtual QString listTitle() const = 0;
    virtual bool isListNotice(const Notification &notification) const = 0;
    // What the panel says of its list while it is not loading, over its rows or its empty
    // table: that it could not be loaded, or that the listed source has none; empty for
    // nothing to say.
    virtual QString listStatus() const;
    // Whether the list's load is on its way already as the panel shows it (a will-load
    // notice it did not see); none by default.
    virtual bool isListLoading() const;
    // Whether a changed notice moves the marker; by default only the list's own.
    virtual bool isSelectionNotice(const Notification &notification) const;
    // Takes a list from a will-load or changed notice while the panel has none.
    virtual void adoptList(const Notification &notification);
    virtual void refreshList() = 0;
    virtual void changeSource();
    virtual void reportSelected(const BookSourceReaderPtr &reader) = 0;

private:
    void willLoading(const Notification &notification);
    void didLoaded(const Notification &notification);
    void didChanged(const Notification &notification);
    // The refresh button or spinner, and the table's empty state, for the list and m_loading.
    void showLoadingState();

    const Look m_look;
    QPointer<PagorinSourceTableView> m_tableView;
    QPointer<PagorinChapterListTitleView> m_titleView;
    NotificationObserver m_observer;
    // The listed provider's list is on its way (from its will-load notice to its did-load).
    bool m_loading = false;
};
