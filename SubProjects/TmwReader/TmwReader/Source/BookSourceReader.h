#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookReadRecord.h>
#include <TmwCore/Models/BookSource.h>
#include <TmwReader/Manager/ReaderChapter.h>
#include <TmwReader/Source/PagorinSourceType.h>

#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class BookSecondarySourceReader;

// What every source reader (and the smart-mode container) offers the rest of the
// program: the chapter list and the current chapter, moving between chapters,
// loading chapters and the list, equality and the reading position. Readers are
// shared objects (std::shared_ptr) and compared with equals(), never by address.
class BookSourceReader
{
public:
    virtual ~BookSourceReader() = default;

    virtual bool noticeEnabled() const = 0;
    virtual void setNoticeEnabled(bool noticeEnabled) = 0;
    // The text the chooser shows for the reader.
    virtual QString name() const = 0;
    virtual BookSourcePtr source() const = 0;
    virtual BookPtr book() const = 0;
    // The chooser's icon; a null image when there is none.
    virtual QImage image() const = 0;
    virtual PagorinSourceType sourceType() const = 0;
    // A reader over one secondary source of the main service's smart mode.
    virtual bool isSecondary() const = 0;
    // The smart-mode container: opens the list of secondary sources.
    virtual bool hasSecondarySources() const = 0;
    // A web page: its source().link() is opened in the browser instead of loading.
    virtual bool isHtml() const = 0;

    virtual bool hasPreviousChapter() const = 0;
    virtual bool hasNextChapter() const = 0;
    // Moves to the previous chapter and answers it; null (and no move) at the start.
    virtual ReaderChapterPtr previousChapter() = 0;
    virtual ReaderChapterPtr currentChapter() const = 0;
    // Moves to the next chapter and answers it; null (and no move) at the end.
    virtual ReaderChapterPtr nextChapter() = 0;
    virtual QList<ReaderChapterPtr> chapters() const = 0;
    virtual qint64 chapterIndex() const = 0;

    // Loads the chapter for display (force: fetch again even when loaded). A text that
    // has to be fetched goes first: the reader's other chapter-text transfers end before.
    virtual void loadReaderChapter(const ReaderChapterPtr &chapter, bool force) = 0;
    // Loads the chapter list (force: fetch even when a list is present). An unforced load
    // while a list is on its way waits for that answer.
    virtual void loadReaderChapterList(bool force) = 0;
    // The user's reload while no list is there, and the chooser's refresh: a list load
    // under way ends first (it may trickle or stall until its deadline), quietly, then
    // the list is asked for again.
    virtual void reloadChapterList() { loadReaderChapterList(true); }
    // Whether the last list load that answered could not load the list (as opposed to a
    // list that came back empty).
    virtual bool chapterListFailed() const { return false; }
    // Whether the last list load that answered came back empty without failing: the
    // source has no chapters.
    virtual bool chapterListEmpty() const { return false; }
    // Whether the reader can ask for its list at all (a source whose id names no book on
    // its site cannot: each load fails at once, asking nothing).
    virtual bool canAskForChapterList() const { return true; }
    // Whether a list load is on its way (asked for, not answered, not cut).
    virtual bool isChapterListUnderWay() const { return false; }
    // Makes the chapter at index current and asks the window to display it.
    virtual void requestChapter(qint64 index) = 0;

    // The reader whose chapters this one serves now: itself, or for the smart-mode
    // container its selected per-site reader.
    virtual const BookSourceReader *chapterReader() const { return this; }
    // This reader as the smart-mode container (with its secondary sources); null for
    // every other reader.
    virtual std::shared_ptr<BookSecondarySourceReader> secondarySourceContainer() const
    {
        return nullptr;
    }

    // Ends this reader's running chapter-list and chapter-text transfers at once, as
    // failures (their completions run inside the call, without notices), for a reader
    // its owner no longer shows: a stalled transfer would otherwise hold one of the
    // host's connections until its deadline. Answers how many it ended; the owner logs
    // the cut.
    virtual int cancelTransfers() { return 0; }
    // Loads again what cancelTransfers() cut while the reader is current: its chapter
    // list, else its current chapter's text (announced as a load asked for) or the
    // preloads. Nothing was cut: nothing changes.
    virtual void resumeTransfers() { }

    // Same kind of source, same site-side book id, same book (see each class).
    virtual bool equals(const BookSourceReader *other) const = 0;

    // Whether a stored reading position belongs to this reader's kind of source.
    virtual bool isSourceRecord(const BookReadRecord &record) const = 0;
    // Restores a reading position: loads the list, then requests the chapter.
    virtual void fromRecord(const BookReadRecord &record) = 0;
    // Whether a restored position still waits for its chapter to be requested (its
    // list has not loaded yet); the current chapter is not the reader's place then.
    virtual bool isRecordPending() const = 0;
    // The reading position at the current chapter (read time left empty).
    virtual BookReadRecord toRecord() const = 0;
};

using BookSourceReaderPtr = std::shared_ptr<BookSourceReader>;
