#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookSource.h>

#include <QString>

#include <memory>

// The reader library's own source record, for places the book service does not
// list as sources: the main service's table of contents, the smart mode, the
// manager's own Sogou reader, the web pages and the placeholder of a book without
// sources. Plain storage: every field reads back what was last written.
class CustomReaderBookSource : public BookSource
{
public:
    CustomReaderBookSource() = default;

    static std::shared_ptr<CustomReaderBookSource> create();
    // The record of the chapter manager's own Sogou reader: source "sogou" and the
    // book's id as bookId; id and sourceId stay empty until a list answer names one.
    static std::shared_ptr<CustomReaderBookSource> sogouBookSource(const Book &book);

    QString id() const override { return m_id; }
    virtual void setId(const QString &id) { m_id = id; }
    QString source() const override { return m_source; }
    virtual void setSource(const QString &source) { m_source = source; }
    QString sourceId() const override { return m_sourceId; }
    virtual void setSourceId(const QString &sourceId) { m_sourceId = sourceId; }
    virtual QString bookId() const { return m_bookId; }
    virtual void setBookId(const QString &bookId) { m_bookId = bookId; }
    bool priority() const override { return m_priority; }
    virtual void setPriority(bool priority) { m_priority = priority; }
    qint64 chapterCount() const override { return m_chapterCount; }
    void setChapterCount(qint64 chapterCount) override { m_chapterCount = chapterCount; }
    QString lastChapter() const override { return m_lastChapter; }
    void setLastChapter(const QString &lastChapter) override { m_lastChapter = lastChapter; }
    QString updated() const override { return m_updated; }
    void setUpdated(const QString &updated) override { m_updated = updated; }
    QString link() const override { return m_link; }
    void setLink(const QString &link) override { m_link = link; }

    // Copies source, sourceId, priority, chapterCount, lastChapter and updated;
    // id, bookId and link keep their values.
    void from(const BookSource &other) override;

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

using CustomReaderBookSourcePtr = std::shared_ptr<CustomReaderBookSource>;
