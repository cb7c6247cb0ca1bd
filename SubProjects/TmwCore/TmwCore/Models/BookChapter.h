#pragma once

#include <QList>
#include <QString>

#include <memory>

// One chapter of a source: its address, and its text once loaded.
class BookChapter
{
public:
    virtual ~BookChapter() = default;

    virtual QString title() const = 0;
    virtual QString url() const = 0;
    virtual bool contentLoaded() const = 0;
    virtual void setContentLoaded(bool contentLoaded) = 0;
    virtual QString content() const = 0;
    // Drops a loaded text (it is no longer loaded); the next load fetches it again.
    virtual void releaseContent() = 0;
};

using BookChapterPtr = std::shared_ptr<BookChapter>;
