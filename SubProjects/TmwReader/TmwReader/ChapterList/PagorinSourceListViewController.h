#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinSourceListPanel.h>
#include <TmwReader/ChapterList/PagorinSourceListViewControllerDelegate.h>

#include <memory>

class PagorinChapterManager;

// The chooser's source list: one row per reader of the book's chapter manager, the
// current reader marked, a refresh button that reloads the book's sources. A double
// click reports the selected row's reader to the delegate; the panel itself never
// changes the current reader.
class PagorinSourceListViewController final : public PagorinSourceListPanel
{
    Q_OBJECT

public:
    PagorinSourceListViewController();
    ~PagorinSourceListViewController() override;

    void setDelegate(const WeakDelegate<PagorinSourceListViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    std::shared_ptr<PagorinChapterManager> chapterManager() const { return m_chapterManager; }
    // Titles the panel with the book's title and lists the manager's readers anew.
    void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager);

    void refreshBookSources();
    void sourceDoubleClicked() { listDoubleClicked(); }

protected:
    std::optional<Listing> listing() const override;
    QString listTitle() const override;
    bool isListNotice(const Notification &notification) const override;
    bool isListLoading() const override;
    // The book's sources could not be loaded (the program's own readers are listed).
    QString listStatus() const override;
    bool isSelectionNotice(const Notification &notification) const override;
    void refreshList() override { refreshBookSources(); }
    void reportSelected(const BookSourceReaderPtr &reader) override;

private:
    WeakDelegate<PagorinSourceListViewControllerDelegate> m_delegate;
    std::shared_ptr<PagorinChapterManager> m_chapterManager;
};
