#pragma once

#include <TmwCore/Models/Book.h>

#include <QAbstractListModel>
#include <QList>

// A list of books for the shelf's list views: the books on the shelf or the results of
// a search. Rows are replaced as a whole (the model resets) or removed one at a time.
class ShelfBookListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        AuthorRole = Qt::UserRole + 1,
        DetailRole, // the latest chapter, else the short introduction
        CategoryRole,
        IdRole,
        CoverRole, // the cover image's address, or ""
    };

    explicit ShelfBookListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<BookPtr> &books() const { return m_books; }
    void setBooks(const QList<BookPtr> &books);
    BookPtr book(int row) const;
    // The row of the book with this id, or -1.
    int rowOf(const QString &id) const;
    void appendBook(const BookPtr &book);
    void removeBook(const QString &id);

private:
    QList<BookPtr> m_books;
};
