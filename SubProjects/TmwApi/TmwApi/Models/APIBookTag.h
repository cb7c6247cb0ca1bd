#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookTag.h>

#include <QList>
#include <QString>

#include <memory>

// A tag of the catalogue, given either as a bare string (its name; the count
// stays) or as an object ("name", "bookCount"). Its books are never read from
// its own JSON: the tag-books request appends them.
class APIBookTag final : public JSONObject, public BookTag
{
public:
    APIBookTag() = default;

    static std::shared_ptr<APIBookTag> create();
    static std::shared_ptr<APIBookTag> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    qint64 count() const override { return m_count; }
    void setCount(qint64 count) { m_count = count; }
    QList<BookPtr> books() const override { return m_books; }
    void setBooks(const QList<BookPtr> &books) override { m_books = books; }

    // "APIBookTag: [id=<id>]"
    QString description() const;

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    qint64 m_count = 0;
    QList<BookPtr> m_books;
};

using APIBookTagPtr = std::shared_ptr<APIBookTag>;
