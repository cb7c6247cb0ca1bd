/*
 * Holds a list of shared book pointers and serves them to list views as one column of rows, with
 * each role reading one field of the book at that row. setBooks replaces the whole list under a
 * model reset, while appendBook and removeBook announce single-row inserts and removals. book()
 * and rowOf() map between rows and book ids for callers.
 */
#include <TmwShelf/ShelfBookListModel.h>

ShelfBookListModel::ShelfBookListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int ShelfBookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_books.size());
}

QVariant ShelfBookListModel::data(const QModelIndex &index, int role) const
{
    // book() returns null for a row outside the list, so an invalid index (row -1) yields an empty
    // variant without touching the list.
    const BookPtr item = book(index.row());
    if (!index.isValid() || !item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->title();
    case AuthorRole:
        return item->author();
    case CategoryRole:
        return item->cat();
    case DetailRole:
        return item->lastChapter().isEmpty() ? item->shortIntro() : item->lastChapter();
    case IdRole:
        return item->id();
    case CoverRole:
        // A book without a cover object reads as an empty string, which ShelfCoverView takes as no
        // download.
        return item->cover() ? item->cover()->image() : QString();
    default:
        return {};
    }
}

void ShelfBookListModel::setBooks(const QList<BookPtr> &books)
{
    beginResetModel();
    m_books = books;
    endResetModel();
}

BookPtr ShelfBookListModel::book(int row) const
{
    if (row < 0 || row >= m_books.size())
        return nullptr;
    return m_books.at(row);
}

int ShelfBookListModel::rowOf(const QString &id) const
{
    for (int row = 0; row < m_books.size(); ++row) {
        // With duplicate ids, the first matching row wins.
        if (m_books.at(row)->id() == id)
            return row;
    }
    return -1;
}

void ShelfBookListModel::appendBook(const BookPtr &book)
{
    if (!book)
        return;
    // The new row index is the current count, so with 3 books the book goes in as row 3.
    const int row = static_cast<int>(m_books.size());
    beginInsertRows({}, row, row);
    m_books.append(book);
    endInsertRows();
}

void ShelfBookListModel::removeBook(const QString &id)
{
    const int row = rowOf(id);
    // An id not in the list is ignored and views get no signal.
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_books.removeAt(row);
    endRemoveRows();
}
