#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/ChapterList/PagorinSecondarySourceListViewControllerDelegate.h>
#include <TmwReader/ChapterList/PagorinSourceListPanel.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

// The chooser's secondary-source list: one row per site reader of a smart-mode
// container, the container's selected reader marked, with change-source and refresh
// buttons. The container comes from the chooser or from the first will-load or
// selection-changed notice of any container; after that only notices of an equal
// container (the same book) count. The chooser empties the panel for every book opened.
// A double click reports the selected row's reader.
class PagorinSecondarySourceListViewController final : public PagorinSourceListPanel
{
    Q_OBJECT

public:
    PagorinSecondarySourceListViewController();
    ~PagorinSecondarySourceListViewController() override;

    void setDelegate(const WeakDelegate<PagorinSecondarySourceListViewControllerDelegate> &delegate)
    {
        m_delegate = delegate;
    }

    BookSecondarySourceReaderPtr secondaryBookSourceReader() const
    {
        return m_secondaryBookSourceReader;
    }
    // Titles the panel with the container's name and lists its readers anew.
    void setSecondaryBookSourceReader(const BookSecondarySourceReaderPtr &reader);

    void changeBookSources();
    void refreshSecondaryBookSources();
    void secondarySourceDoubleClicked() { listDoubleClicked(); }

protected:
    void loadView() override;

    std::optional<Listing> listing() const override;
    QString listTitle() const override;
    bool isListNotice(const Notification &notification) const override;
    QString listStatus() const override;
    bool isListLoading() const override;
    // Takes the notice's container when the panel has none yet.
    void adoptList(const Notification &notification) override;
    void refreshList() override { refreshSecondaryBookSources(); }
    void changeSource() override { changeBookSources(); }
    void reportSelected(const BookSourceReaderPtr &reader) override;

private:
    WeakDelegate<PagorinSecondarySourceListViewControllerDelegate> m_delegate;
    BookSecondarySourceReaderPtr m_secondaryBookSourceReader;
};
