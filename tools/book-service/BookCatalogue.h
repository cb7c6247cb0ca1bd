#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMultiHash>
#include <QString>

#include <optional>

// The catalogue side of the local book service, from data/catalogue.json and the
// books of data/books.json: random books, search, recommendations, posts and
// comments, book lists, tags and rankings, in the main service's reply formats.
class BookCatalogue
{
public:
    // Reads the catalogue; false with a reason on a missing or malformed file.
    bool load(const QString &path, const QJsonArray &books, QString *error = nullptr);

    // The reply to a catalogue path (decoded path and query), or nothing when the
    // path is not one of the catalogue's.
    std::optional<QJsonObject> answer(const QString &path,
                                      const QMultiHash<QString, QString> &query) const;

private:
    QJsonObject randomBooks() const;
    QJsonObject search(const QMultiHash<QString, QString> &query, bool accurate) const;
    QJsonObject recommend(const QString &bookId) const;
    QJsonObject tagBooks(const QStringList &tags, const QMultiHash<QString, QString> &query) const;
    QJsonObject posts(const QMultiHash<QString, QString> &query) const;
    QJsonObject post(const QString &postId) const;
    QJsonObject comments(const QString &postId, const QMultiHash<QString, QString> &query,
                         bool best) const;
    QJsonObject bookLists(const QMultiHash<QString, QString> &query) const;
    QJsonObject bookList(const QString &listId) const;
    QJsonObject genderTags() const;
    QJsonObject tags(const QString &gender) const;
    QJsonObject rankingGender() const;
    QJsonObject rankings() const;
    QJsonObject rankingBooks(const QString &rankingId) const;

    // A book as list replies give it: its catalogue fields without the sources.
    QJsonObject summary(const QString &bookId) const;
    QJsonArray summaries(const QJsonArray &bookIds) const;
    QJsonObject author(const QString &key) const;
    std::optional<QJsonObject> findIn(const QString &listKey, const QString &id) const;
    QJsonObject comment(const QJsonObject &post, const QJsonObject &comment) const;

    QJsonArray m_books;
    QJsonObject m_catalogue;
};
