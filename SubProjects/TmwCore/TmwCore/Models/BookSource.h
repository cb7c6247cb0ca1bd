#pragma once

#include <QString>

#include <memory>

// One place a book's chapters can be read from; the reader library picks the
// reader class by source().
class BookSource
{
public:
    virtual ~BookSource() = default;

    virtual QString id() const = 0;
    virtual QString source() const = 0;
    virtual QString sourceId() const = 0;
    virtual QString lastChapter() const = 0;
    virtual void setLastChapter(const QString &lastChapter) = 0;
    virtual qint64 chapterCount() const = 0;
    virtual void setChapterCount(qint64 chapterCount) = 0;
    virtual QString updated() const = 0;
    virtual void setUpdated(const QString &updated) = 0;
    virtual bool priority() const = 0;
    virtual QString link() const = 0;
    virtual void setLink(const QString &link) = 0;
    // Takes over the other source's data; the receiver keeps its own id().
    virtual void from(const BookSource &other) = 0;
};

using BookSourcePtr = std::shared_ptr<BookSource>;
