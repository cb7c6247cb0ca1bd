#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwCore/Platform/ViewController.h>

#include <functional>

class BookTable;
class ShelfBookListModel;
class ShelfView;

// The shelf's screen: the books on the shelf (the database's shelf table) and a search
// over the book service's catalogue. Opening a shelf book hands it on; opening a search
// result puts it on the shelf first. Only the latest search's answer is shown.
class ShelfViewController final : public ViewController
{
    Q_OBJECT
public:
    ShelfViewController();
    ~ShelfViewController() override;

    // The shelf's storage: the process's database unless one is given (tests).
    void setBookTable(BookTable *table) { m_bookTable = table; }
    // Receives every book the user opens.
    void setOpenBookHandler(std::function<void(const BookPtr &)> handler)
    {
        m_openBook = std::move(handler);
    }

    ShelfView *shelfView();
    ShelfBookListModel *shelfModel() const { return m_shelfModel; }
    ShelfBookListModel *resultModel() const { return m_resultModel; }

    // Reads the shelf table again and shows the shelf (a running search's list stays), the
    // selected book still selected. Stored books that could not be read are said to be so,
    // not shown as an empty shelf; they show once storage tells that the file has opened.
    void reloadShelf();
    // Asks the catalogue for the text and shows its answer when it comes; a request that
    // fails says so instead of showing an empty result.
    void search(const QString &text);
    // Back to the shelf list; a late answer of the dropped search is ignored.
    void clearSearch();
    // What the shelf shows when the reader closes: the shelf list (a search is dropped)
    // with the book opened last selected.
    void returnToShelf();
    // The id of the book opened last, or "".
    QString openedBookId() const { return m_openedBookId; }
    void openShelfBook(int row);
    // Puts the result on the shelf (once) and opens it.
    void openResult(int row);
    void removeShelfBook(int row);

protected:
    void loadView() override;

private:
    // Whether the stored books were read at the last reload, or why not.
    enum class ShelfRead { Read, Held, Failed };

    BookTable &bookTable() const;
    // The id of the selected shelf book while the shelf list shows, or "".
    QString selectedShelfBookId();
    void showShelf();
    void showResults();
    void openBook(const BookPtr &book);

    BookTable *m_bookTable = nullptr;
    std::function<void(const BookPtr &)> m_openBook;
    ShelfBookListModel *m_shelfModel = nullptr;
    ShelfBookListModel *m_resultModel = nullptr;
    QString m_searchText;
    QString m_openedBookId;
    quint64 m_searchGeneration = 0;
    bool m_searching = false;
    bool m_searchFailed = false; // the latest search's request failed
    ShelfRead m_shelfRead = ShelfRead::Read;
    // Last: no notice reaches a controller being destroyed.
    NotificationObserver m_observer;
};
