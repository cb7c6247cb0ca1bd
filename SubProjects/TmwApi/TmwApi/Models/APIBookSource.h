#pragma once

#include <TmwApi/Models/JSONObject.h>
#include <TmwCore/Models/BookSource.h>

#include <QString>

#include <memory>

// One source of a book as the main service's source aggregation lists it (one
// element of "sources"): "_id", "source" (site key), "sourceId" (the book's id on
// that site), "book", "priority", "chapterCount", "lastChapter", "updated".
// link() is not read from JSON.
class APIBookSource : public JSONObject, public virtual BookSource
{
public:
    APIBookSource() = default;

    static std::shared_ptr<APIBookSource> create();
    static std::shared_ptr<APIBookSource> create(const JSON &json);

    QString id() const override { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString source() const override { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    QString sourceId() const override { return m_sourceId; }
    void setSourceId(const QString &sourceId) { m_sourceId = sourceId; }
    QString bookId() const { return m_bookId; }
    void setBookId(const QString &bookId) { m_bookId = bookId; }
    bool priority() const override { return m_priority; }
    void setPriority(bool priority) { m_priority = priority; }
    qint64 chapterCount() const override { return m_chapterCount; }
    void setChapterCount(qint64 chapterCount) override { m_chapterCount = chapterCount; }
    QString lastChapter() const override { return m_lastChapter; }
    void setLastChapter(const QString &lastChapter) override { m_lastChapter = lastChapter; }
    QString updated() const override { return m_updated; }
    void setUpdated(const QString &updated) override { m_updated = updated; }
    QString link() const override { return m_link; }
    void setLink(const QString &link) override { m_link = link; }

    // Copies the other source's data (of any class); keeps this id() and bookId().
    void from(const BookSource &other) override;

protected:
    void fromJSONObject(bool force) override;

private:
    QString m_id;
    QString m_source;
    QString m_sourceId;
    QString m_bookId;
    bool m_priority = false;
    qint64 m_chapterCount = 0;
    QString m_lastChapter;
    QString m_updated;
    QString m_link;
};

using APIBookSourcePtr = std::shared_ptr<APIBookSource>;
