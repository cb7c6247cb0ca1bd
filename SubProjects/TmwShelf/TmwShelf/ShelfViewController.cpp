#include <TmwShelf/ShelfViewController.h>

#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfView.h>

#include <TmwApi/Requests/APIBookSearchRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwDatabase/DBService.h>
#include <TmwDatabase/SqlConnection.h>

#include <QListView>
#include <QPointer>

ShelfViewController::ShelfViewController()
    : m_shelfModel(new ShelfBookListModel(this))
    , m_resultModel(new ShelfBookListModel(this))
{
    // Stored books that could not be read can be once the shelf's file opens; a shelf that
    // was read has nothing to gain, and another connection's file is not the shelf's.
    m_observer.observe(DatabaseDidOpenNotification, [this](const Notification &notice) {
        if (m_shelfRead != ShelfRead::Read && notice.sender == bookTable().db().get())
            reloadShelf();
    });
}

ShelfViewController::~ShelfViewController() = default;

ShelfView *ShelfViewController::shelfView()
{
    return static_cast<ShelfView *>(view());
}

void ShelfViewController::loadView()
{
    auto shelf = QxInitView::createTopLevel<ShelfView>();
    ShelfView *view = shelf.get();
    connect(view, &ShelfView::searchRequested, this, &ShelfViewController::search);
    connect(view, &ShelfView::searchCleared, this, &ShelfViewController::clearSearch);
    connect(view, &ShelfView::removeRequested, this, &ShelfViewController::removeShelfBook);
    connect(view, &ShelfView::rowActivated, this, [this](int row) {
        if (shelfView()->mode() == ShelfView::Mode::Results)
            openResult(row);
        else
            openShelfBook(row);
    });
    setView(std::move(shelf));
    showShelf();
}

BookTable &ShelfViewController::bookTable() const
{
    return m_bookTable ? *m_bookTable : DBService::instance().bookTable();
}

QString ShelfViewController::selectedShelfBookId()
{
    if (!isViewLoaded() || shelfView()->mode() != ShelfView::Mode::Shelf)
        return {};
    const BookPtr book = m_shelfModel->book(shelfView()->currentRow());
    return book ? book->id() : QString();
}

void ShelfViewController::reloadShelf()
{
    const QString selected = selectedShelfBookId();
    BookTable &table = bookTable();
    bool read = true;
    QList<BookPtr> books;
    {
        // Locked throughout, so that the cause asked for is the read's, not a background
        // lookup's.
        const auto guard = table.db()->lock();
        books = table.queryAll(&read);
        // Only a file not open yet is certain to tell when it opens: an open one that another
        // program holds is only said to be unreadable.
        const bool held = table.db()->lastErrorIsLock() && !table.db()->isOpen();
        m_shelfRead = read ? ShelfRead::Read : held ? ShelfRead::Held : ShelfRead::Failed;
    }
    m_shelfModel->setBooks(books);
    if (!isViewLoaded() || shelfView()->mode() != ShelfView::Mode::Shelf)
        return;
    showShelf();
    // The model was reset: the keys and buttons act on the book selected before.
    if (!selected.isEmpty())
        shelfView()->selectRow(m_shelfModel->rowOf(selected));
}

void ShelfViewController::search(const QString &text)
{
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        clearSearch();
        return;
    }
    m_searchText = query;
    m_searching = true;
    m_searchFailed = false;
    const quint64 generation = ++m_searchGeneration;
    m_resultModel->setBooks({});
    showResults();
    APIBookSearchRequest request;
    request.search(query);
    QPointer<ShelfViewController> guard(this);
    // The result rather than the bare list: a failed request must not read as a search
    // that found nothing.
    API::instance().searchService().requestSearchResult(
        request, [guard, generation](const APIBookSearchService::SearchResult &result) {
            if (!guard || generation != guard->m_searchGeneration)
                return;
            guard->m_searching = false;
            guard->m_searchFailed = result.failed;
            guard->m_resultModel->setBooks(result.books);
            guard->showResults();
        });
}

void ShelfViewController::clearSearch()
{
    ++m_searchGeneration;
    m_searching = false;
    m_searchFailed = false;
    m_searchText.clear();
    m_resultModel->setBooks({});
    if (isViewLoaded()) {
        shelfView()->setSearchText(QString());
        showShelf();
    }
}

void ShelfViewController::openShelfBook(int row)
{
    openBook(m_shelfModel->book(row));
}

void ShelfViewController::openResult(int row)
{
    const BookPtr book = m_resultModel->book(row);
    if (!book)
        return;
    if (m_shelfModel->rowOf(book->id()) < 0) {
        bookTable().save(book);
        m_shelfModel->appendBook(book);
    }
    openBook(book);
}

void ShelfViewController::removeShelfBook(int row)
{
    const BookPtr book = m_shelfModel->book(row);
    if (!book)
        return;
    bookTable().remove(book);
    m_shelfModel->removeBook(book->id());
    if (isViewLoaded() && shelfView()->mode() == ShelfView::Mode::Shelf)
        showShelf();
}

void ShelfViewController::openBook(const BookPtr &book)
{
    if (!book)
        return;
    m_openedBookId = book->id();
    if (m_openBook)
        m_openBook(book);
}

void ShelfViewController::returnToShelf()
{
    clearSearch();
    if (isViewLoaded())
        shelfView()->selectRow(m_shelfModel->rowOf(m_openedBookId));
}

void ShelfViewController::showShelf()
{
    if (!isViewLoaded())
        return;
    const qsizetype count = m_shelfModel->rowCount();
    QString heading;
    QString emptyText;
    switch (m_shelfRead) {
    case ShelfRead::Read:
        heading = count == 0 ? qtTrId("ShelfHeading") : qtTrId("ShelfHeadingCount").arg(count);
        emptyText = qtTrId("ShelfEmpty");
        break;
    // No count: the stored books are not among the listed ones (only this run's are).
    case ShelfRead::Held:
        heading = qtTrId("ShelfHeadingHeld");
        emptyText = qtTrId("ShelfHeld");
        break;
    case ShelfRead::Failed:
        heading = qtTrId("ShelfHeadingUnread");
        emptyText = qtTrId("ShelfUnread");
        break;
    }
    ShelfView *view = shelfView();
    view->showList(ShelfView::Mode::Shelf, m_shelfModel, heading);
    view->setEmptyText(emptyText);
    view->setSearching(false);
}

void ShelfViewController::showResults()
{
    if (!isViewLoaded())
        return;
    ShelfView *view = shelfView();
    const QString quoted = QStringLiteral("\u201C%1\u201D").arg(m_searchText);
    QString heading;
    QString emptyText;
    if (m_searching) {
        heading = qtTrId("ShelfSearchingFor").arg(quoted);
        emptyText = qtTrId("ShelfSearching");
    } else if (m_searchFailed) {
        // No count: a failed search found neither books nor their absence.
        heading = qtTrId("ShelfSearchFailedFor").arg(quoted);
        emptyText = qtTrId("ShelfSearchFailed");
    } else {
        heading = qtTrId("ShelfResultsFor").arg(quoted, QString::number(m_resultModel->rowCount()));
        emptyText = qtTrId("ShelfNoResults").arg(quoted);
    }
    view->showList(ShelfView::Mode::Results, m_resultModel, heading);
    view->setEmptyText(emptyText);
    view->setSearching(m_searching);
    if (!m_searching && m_resultModel->rowCount() > 0 && view->listView()->currentIndex().row() < 0)
        view->listView()->setCurrentIndex(m_resultModel->index(0, 0));
}
