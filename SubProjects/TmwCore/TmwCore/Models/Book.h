#pragma once

#include <TmwCore/Models/ImageCover.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class Book;
using BookPtr = std::shared_ptr<Book>;

// A book of the main service. One object per book id is shared by every holder
// (see BookCacheService), so a flag set through one reference is seen by all.
class Book
{
public:
    virtual ~Book() = default;

    virtual QString id() const = 0;
    virtual QString title() const = 0;
    virtual QString author() const = 0;
    virtual QString shortIntro() const = 0;
    virtual ImageCoverPtr cover() const = 0;
    virtual qint64 latelyFollower() const = 0;
    virtual float retentionRatio() const = 0;
    virtual QString site() const = 0;
    virtual qint64 banned() const = 0;
    virtual QString lastChapter() const = 0;
    virtual QString longIntro() const = 0;
    virtual QString cat() const = 0;
    virtual qint64 wordCount() const = 0;
    virtual qint64 postCount() const = 0;
    virtual QStringList tags() const = 0;
    virtual QStringList gender() const = 0;
    virtual QString updated() const = 0;
    virtual bool isSerial() const = 0;
    virtual qint64 followerCount() const = 0;
    virtual qint64 serializeWordCount() const = 0;
    virtual bool inShelf() const = 0;
    virtual void setInShelf(bool inShelf) = 0;
    virtual bool infoLoaded() const = 0;
    virtual bool detailLoaded() const = 0;
    virtual bool recommendLoaded() const = 0;
    virtual QList<BookPtr> recommendBooks() const = 0;

    // Lets go of the books this one holds (its recommendations). The identity cache
    // calls it on every book it drops: cached books that recommend each other would
    // otherwise keep one another alive for the rest of the process.
    virtual void releaseLinkedBooks() { }
};
