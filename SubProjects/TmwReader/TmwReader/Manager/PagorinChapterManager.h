#pragma once

#include <TmwCore/Models/Book.h>
#include <TmwCore/Models/BookReadRecord.h>
#include <TmwCore/Models/BookSource.h>
#include <TmwCore/Notifications/NotificationObserver.h>
#include <TmwDatabase/BookReadRecordTable.h>
#include <TmwReader/Manager/CuttableRequests.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The reading logic of one opened book: keeps a reader per place the book's chapters
// can be read from (the book service's sources, its own Sogou reader and the four
// default readers), chooses the current reader from the stored reading position,
// announces the steps with the three source notices (sender: the manager), and
// saves the position after every finished chapter load, whoever loaded it (once its
// reader stands on a chapter of its own list).
//
// Shared (create()); every sources request and the position restore hold the manager
// until they have answered. cancelTransfers() ends the book's running transfers (its
// sources request and its readers') once nobody reads the book: another book opened,
// or the reader closed; resumeTransfers() loads again what that cut. GUI thread only;
// the position lookup alone runs on a background queue and reads nothing but the
// database. The first sources request starts the lookup, so that it is done by the
// time the sources arrive; the restore takes its answer unless a position was saved
// meanwhile (then it looks again).
class PagorinChapterManager final : public std::enable_shared_from_this<PagorinChapterManager>
{
    // Managers are made only through create() (requests hold them shared).
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    PagorinChapterManager(ConstructionKey, BookPtr book);
    ~PagorinChapterManager();
    PagorinChapterManager(const PagorinChapterManager &) = delete;
    PagorinChapterManager &operator=(const PagorinChapterManager &) = delete;

    static std::shared_ptr<PagorinChapterManager> create(const BookPtr &book);

    // Destroyed managers so far (the next destruction logs it).
    static qint64 deinitIndex();

    BookPtr book() const { return m_book; }
    void setBook(const BookPtr &book) { m_book = book; }

    // The current reader; null until the position restore has chosen one.
    BookSourceReaderPtr bookSourceReader() const { return m_bookSourceReader; }
    // Makes a listed reader (or a reader held by a listed smart-mode container) current;
    // anything else, and the reader already current, changes nothing. A call is the
    // user's choice of source: a stored position kept from an unhonoured restore is
    // given up, and the next save stores the chosen reader's place. The running
    // transfers of the reader left behind end (BookSourceReader::cancelTransfers()).
    void setBookSourceReader(const BookSourceReaderPtr &reader);

    // The book's sources first, then the program's own readers (its Sogou reader only
    // while no source of the book is a Sogou one, or while it is the one read).
    QList<BookSourceReaderPtr> bookSourceReaders() const { return m_bookSourceReaders; }
    void setBookSourceReaders(const QList<BookSourceReaderPtr> &readers)
    {
        m_bookSourceReaders = readers;
    }

    // Whether a listed reader equals the reader (a listed container: whether it holds it).
    bool hasSourceReader(const BookSourceReader *reader) const;

    // Whether a Sogou reader of the manager's own is added when no source is a Sogou one.
    bool sogouCustomReaderSupported() const { return m_sogouCustomReaderSupported; }
    void setSogouCustomReaderSupported(bool supported) { m_sogouCustomReaderSupported = supported; }

    // Whether the position restore has started (it runs once per manager).
    bool isLoadReadRecord() const { return m_isLoadReadRecord; }
    void setIsLoadReadRecord(bool isLoadReadRecord) { m_isLoadReadRecord = isLoadReadRecord; }

    // Asks the book service for the sources; unforced, only while there are no readers and
    // no request is on its way.
    void loadBookSources(bool force = false);
    // The reload while no sources have arrived: a request still on its way ends (quietly,
    // one debug line) and the sources are asked for again; nothing once there are readers.
    void reloadBookSources();
    // The chooser's refresh: the same, with or without readers (one request at a time).
    void refreshBookSources();
    // Whether a sources request is on its way (no cut ended it).
    bool isLoadingBookSources() const { return m_sourcesRequests.underWay(); }
    // Whether the latest sources answer was a failed request's: the readers listed are the
    // program's own (and those of an answer before).
    bool bookSourcesFailed() const { return m_sourcesFailed; }
    // Ends the sources request and every reader's running transfers at once, without
    // notices: a cut sources request's answer changes nothing. For a book nobody reads:
    // its stalled or trickling transfers would hold the host's connections (six a host,
    // the shelf's requests among them on a shared host) until their deadline.
    void cancelTransfers();
    // The book is read again: asks for the sources again when their request was cut
    // before any arrived, else has the current reader load again what was cut (the
    // chapter on screen included; BookSourceReader::resumeTransfers()).
    void resumeTransfers();
    // Starts the one position restore of this manager.
    void requireRequestBookChapterList();
    // Whether the stored position waits for the book's sources: their request failed and
    // the restore fell back to a reader that does not take it. Meanwhile nothing read on
    // that reader replaces it; the sources' next answer goes there. A source the user
    // picks ends the wait (their new place). StoredPlaceKeptChangedNotification tells of
    // every change.
    bool keepsStoredPlace() const { return m_fallbackReader && m_sourcesFailed; }
    // Whether the restore had the stored position; when not (the file held by another
    // program, say), that place stays stored, and only a new manager's restore can show it.
    BookReadRecordTable::StoredRead storedPositionRead() const { return m_storedPositionRead; }
    // Stores the current reader's position with the present time. Without a current
    // reader there is no position of this book to store, and there is none while that
    // reader stands on no chapter of its own loaded list (the list loading or failed, a
    // restored chapter not requested yet): the stored position stays. After a restore
    // whose stored position no reader took, the fallback reader's first chapter is not
    // stored: the stored position stays until the reader moves on or a source is picked;
    // while keepsStoredPlace(), until a source is picked. Once the sources answer without
    // that position's reader, the chapter the fallback then stands on counts as its first.
    // A save that storage lets go for the stored position, which the restore could not read
    // and which reads now, posts StoredReadRecordReadableNotification instead of a failure.
    void saveReadRecord();
    // The ChapterDidLoadedNotification handler: saves, whatever the notice carries.
    void chapterDidLoaded(const Notification &notification);
    // The position in the reader's chapter list of the title nearest to `title`
    // (edit distance, first of equals); 0 for an empty title or a reader without chapters.
    qint64 findSimilarChapterIndex(const QString &title, const BookSourceReaderPtr &reader) const;

    // A new list of the main-service reader, its smart mode, Baidu and Baidu Tieba.
    QList<BookSourceReaderPtr> defaultBookSourceReaders() const;

    void noticeBookSourcesWillLoading();
    void noticeBookSourcesDidLoaded();
    void noticeBookSourceDidChanged();

private:
    void bookSourcesCallback(const QList<BookSourcePtr> &sources, bool answered);
    // The restore's stored position, once the sources list a reader that takes it.
    void goToUnrestoredPlace();
    void setFallback(const BookSourceReaderPtr &reader, std::optional<BookReadRecord> record);
    // Posts StoredPlaceKeptChangedNotification when keepsStoredPlace() is no longer `before`.
    void noticeIfPlaceKeptChanged(bool before);
    BookSourceReaderPtr findSourceReader(const BookSource &source) const;
    void addSogouSourceReader();
    // Lists one Sogou reader when the book's sources list one beside the program's own.
    void keepOneSogouReader();
    struct ReadRecordLookup;
    // Starts reading the book's stored position on a background queue.
    static std::shared_ptr<ReadRecordLookup> lookUpReadRecord(const QString &bookId);
    // Chooses the reader from the lookup's answer once it is there; an early answer that
    // no longer holds is looked up again.
    void restoreFrom(const std::shared_ptr<ReadRecordLookup> &lookup, bool early);
    void readRecordLoaded(const std::optional<BookReadRecord> &record);
    // The setter's work, without it counting as the user's choice (the restore's steps).
    void makeCurrent(const BookSourceReaderPtr &reader);
    void post(const QString &name);

    BookPtr m_book;
    BookSourceReaderPtr m_bookSourceReader;
    QList<BookSourceReaderPtr> m_bookSourceReaders;
    bool m_sogouCustomReaderSupported = true;
    bool m_isLoadReadRecord = false;
    BookReadRecordTable::StoredRead m_storedPositionRead = BookReadRecordTable::StoredRead::Read;
    // The lookup started with the first sources request, until the restore takes it.
    std::shared_ptr<ReadRecordLookup> m_earlyLookup;
    // The reader the restore fell back to while a stored position named a source no
    // reader took, and that position; set until that reader moves on (not while the
    // sources failed), the sources bring the position's reader, or a source is picked.
    BookSourceReaderPtr m_fallbackReader;
    std::optional<BookReadRecord> m_unrestoredRecord;
    // The fallback's chapter whose loads store nothing: a move away from it is the move on.
    qint64 m_fallbackChapterIndex = 0;
    // Whether the latest sources answer was a failed request's.
    bool m_sourcesFailed = false;
    // The sources requests, which end with the book's transfers.
    CuttableRequests m_sourcesRequests;
    NotificationObserver m_observer; // last: its registrations go first
};

using PagorinChapterManagerPtr = std::shared_ptr<PagorinChapterManager>;
