#pragma once

#include <QString>

// Where the user stopped reading one book. A plain value: it refers to no book,
// source or chapter object. The reader library makes and reads it; the database
// library stores one per book id.
class BookReadRecord
{
public:
    BookReadRecord() = default;

    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString chapter() const { return m_chapter; }
    void setChapter(const QString &chapter) { m_chapter = chapter; }
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    qint64 chapterIndex() const { return m_chapterIndex; }
    void setChapterIndex(qint64 chapterIndex) { m_chapterIndex = chapterIndex; }
    QString source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    QString sourceId() const { return m_sourceId; }
    void setSourceId(const QString &sourceId) { m_sourceId = sourceId; }
    QString sourceInfo() const { return m_sourceInfo; }
    void setSourceInfo(const QString &sourceInfo) { m_sourceInfo = sourceInfo; }
    QString readTime() const { return m_readTime; }
    void setReadTime(const QString &readTime) { m_readTime = readTime; }

private:
    QString m_id;
    QString m_chapter;
    QString m_url;
    qint64 m_chapterIndex = 0;
    QString m_source;
    QString m_sourceId;
    QString m_sourceInfo;
    QString m_readTime;
};
