#pragma once

#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinChapterListTitleView.h>
#include <TmwReader/ChapterList/PagorinSourceListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinSourceTableView.h>

#include <QListView>
#include <QPointer>

#include <memory>

class PagorinChapterManager;
struct Notification;

// The chooser's source list: one row per reader of the book's chapter manager, the
// current reader marked, a refresh button that reloads the book's sources. A double
// click reports the selected row's reader to the delegate; the panel itself never
// changes the current reader.
class PagorinSourceListViewController final : public ViewController
{
    Q_OBJECT

public:
    PagorinSourceListViewController();
    ~PagorinSourceListViewController() override;

    // A QObject implementing the delegate, held weakly, or null.
    template<typename D> void setDelegate(D *delegate) { m_delegate.set(delegate); }

    QListView *tableView() const;
    PagorinChapterListTitleView *titleView();

    std::shared_ptr<PagorinChapterManager> chapterManager() const { return m_chapterManager; }
    // Titles the panel with the book's title and lists the manager's readers anew.
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager);

    void refreshBookSources();
    void sourceDoubleClicked();

protected:
    void loadView() override;

private:
    bool isOwnManager(const Notification &notification) const;
    void reloadData();
    void bookSourcesWillLoading(const Notification &notification);
    void bookSourcesDidLoaded(const Notification &notification);
    void bookSourceDidChanged();

    WeakDelegate<PagorinSourceListViewControllerDelegate> m_delegate;
    QPointer<PagorinSourceTableView> m_tableView;
    QPointer<PagorinChapterListTitleView> m_titleView;
    std::shared_ptr<PagorinChapterManager> m_chapterManager;
    NotificationObserver m_observer;
};
