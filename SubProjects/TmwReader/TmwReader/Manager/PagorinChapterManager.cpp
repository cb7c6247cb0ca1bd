#include <TmwReader/Manager/PagorinChapterManager.h>

#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIService.h>
#include <TmwCore/Utils/DateUtils.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/LevenshteinDistance.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwDatabase/DBService.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>
#include <TmwReader/Source/BookSourceReaderFactory.h>
#include <TmwReader/Source/CustomReaderBookSource.h>
#include <TmwReader/Source/PagorinSourceType.h>

#include <algorithm>
#include <utility>

namespace {

constinit DeinitCounter deinits("PagorinChapterManager", DeinitCounter::Separator::Colon);

QString describe(const BookSourceReaderPtr &reader)
{
    return reader ? BookSecondarySourceReader::describe(reader.get()) : QStringLiteral("nil");
}

// The smart-mode container behind a reader that says it is one; null otherwise.
BookSecondarySourceReader *containerOf(const BookSourceReaderPtr &reader)
{
    if (!reader || !reader->hasSecondarySources())
        return nullptr;
    return dynamic_cast<BookSecondarySourceReader *>(reader.get());
}

// The program's own readers (its Sogou reader, the default ones) carry a record of its own.
bool isProgramOwn(const BookSourceReaderPtr &reader)
{
    return reader && std::dynamic_pointer_cast<CustomReaderBookSource>(reader->source());
}

// A reader of the Sogou site: one of the book's sources or the program's own.
bool isSogou(const BookSourceReaderPtr &reader)
{
    const BookSourcePtr source = reader ? reader->source() : nullptr;
    return source && pagorinSourceTypeEquals(PagorinSourceType::SOGOU, source->source());
}

// The reader whose chapters a listed reader shows: a container's selected one, else itself.
BookSourceReaderPtr shownReader(const BookSourceReaderPtr &reader)
{
    if (BookSecondarySourceReader *container = containerOf(reader))
        return container->bookSourceReader();
    return reader;
}

// What stops being read when the current reader `before`, which showed `shownBefore`,
// gives way to `now`: a smart mode left as a whole (its site list may be on its way while
// no site shows), else the reader shown before unless the one shown now equals it.
BookSourceReaderPtr leftBehind(const BookSourceReaderPtr &before,
                               const BookSourceReaderPtr &shownBefore,
                               const BookSourceReaderPtr &now)
{
    if (containerOf(before) && before != now)
        return before;
    const BookSourceReaderPtr shownNow = shownReader(now);
    if (!shownBefore || (shownNow && shownNow->equals(shownBefore.get())))
        return nullptr;
    return shownBefore;
}

} // namespace

// One read of a book's stored position on a background queue. The answer is written
// there and read on the GUI thread once the block has finished (its lock orders the two).
struct PagorinChapterManager::ReadRecordLookup
{
    struct Answer
    {
        std::optional<BookReadRecord> record;
        // Whether the stored position could be read (the file may be held elsewhere).
        BookReadRecordTable::StoredRead read = BookReadRecordTable::StoredRead::Read;
        // The table read and its save count before the read; null when storage was
        // off (a later look may find the file open again).
        const BookReadRecordTable *table = nullptr;
        quint64 saveCount = 0;
    };

    // Whether the answer still holds for the book: read on open storage, and no
    // position saved since (an early lookup is read again otherwise).
    bool answers(const QString &id) const
    {
        return id == bookId && answer->table && answer->table->saveCount() == answer->saveCount;
    }

    QString bookId;
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
    DispatchBlockPtr block;
};

PagorinChapterManager::PagorinChapterManager(ConstructionKey, BookPtr book)
    : m_book(std::move(book))
{
    Q_ASSERT(m_book);
    m_observer.observe(ChapterDidLoadedNotification, [this](const Notification &notification) {
        chapterDidLoaded(notification);
    });
}

PagorinChapterManager::~PagorinChapterManager()
{
    TMW_LOG_DEINIT(deinits);
}

std::shared_ptr<PagorinChapterManager> PagorinChapterManager::create(const BookPtr &book)
{
    return std::make_shared<PagorinChapterManager>(ConstructionKey(), book);
}

qint64 PagorinChapterManager::deinitIndex()
{
    return deinits.value();
}

void PagorinChapterManager::loadBookSources(bool force)
{
    TMW_ASSERT_GUI_THREAD();
    // One request at a time: a second one beside a list that trickles would hold another
    // of the host's six connections until its deadline.
    if (!force && (!m_bookSourceReaders.isEmpty() || m_sourcesRequests.underWay()))
        return;
    TMW_LOG_DEBUG(QStringLiteral("loading BookSources.[force=")
                  + (force ? QStringLiteral("true") : QStringLiteral("false"))
                  + QStringLiteral("]"));
    noticeBookSourcesWillLoading();
    // The restore that follows the first answer needs the stored position: read it
    // while the request is on its way.
    if (!m_isLoadReadRecord && !m_earlyLookup)
        m_earlyLookup = lookUpReadRecord(m_book->id());
    const std::shared_ptr<PagorinChapterManager> self = shared_from_this();
    // The request is one of the book's transfers: it ends with them.
    const quint64 token = m_sourcesRequests.start();
    const WebFetch::TransferGroup::Scope transfers(m_sourcesRequests.transfers());
    API::instance().chapterService().requestBookSources(
        m_book, [self, token](const QList<BookSourcePtr> &sources, bool answered) {
            // Cut: no readers from an answer that is none; resumeTransfers() asks again.
            if (self->m_sourcesRequests.answered(token))
                self->bookSourcesCallback(sources, answered);
        });
}

void PagorinChapterManager::reloadBookSources()
{
    TMW_ASSERT_GUI_THREAD();
    if (m_bookSourceReaders.isEmpty())
        refreshBookSources();
}

void PagorinChapterManager::refreshBookSources()
{
    TMW_ASSERT_GUI_THREAD();
    m_sourcesRequests.cutToAskAgain(
        QStringLiteral("the book %1 asks for its sources again").arg(m_book->id()));
    loadBookSources(true);
}

void PagorinChapterManager::cancelTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    const QString reason = QStringLiteral("the book %1 is no longer read").arg(m_book->id());
    const int ended = m_sourcesRequests.cut(reason)
        + BookSecondarySourceReader::cancelTransfersOf(m_bookSourceReaders, m_bookSourceReader);
    // Our own cut, no failure: one line for all it ended.
    if (ended > 0)
        TMW_LOG_DEBUG(QStringLiteral("%1; %2 transfers ended").arg(reason).arg(ended));
}

void PagorinChapterManager::resumeTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    if (m_sourcesRequests.takeCut() && m_bookSourceReaders.isEmpty()) {
        // Its answer restores the position, as at the opening.
        loadBookSources(false);
        return;
    }
    if (const BookSourceReaderPtr current = m_bookSourceReader)
        current->resumeTransfers();
}

void PagorinChapterManager::bookSourcesCallback(const QList<BookSourcePtr> &sources, bool answered)
{
    TMW_LOG_DEBUG(QStringLiteral("bookSources loaded. result=%1").arg(sources.size()));
    const bool keptBefore = keepsStoredPlace();
    m_sourcesFailed = !answered;
    const bool firstLoad = m_bookSourceReaders.isEmpty();
    for (const BookSourcePtr &source : sources) {
        if (!source)
            continue;
        if (const BookSourceReaderPtr found = findSourceReader(*source)) {
            if (const BookSourcePtr own = found->source())
                own->from(*source);
            continue;
        }
        const BookSourceReaderPtr made = BookSourceReaderFactory::create(source, m_book);
        if (!made)
            continue;
        TMW_LOG_DEBUG(QStringLiteral("add book source reader: ") + describe(made));
        m_bookSourceReaders.append(made);
    }
    if (m_sogouCustomReaderSupported)
        addSogouSourceReader();
    if (firstLoad) {
        for (const BookSourceReaderPtr &reader : defaultBookSourceReaders()) {
            TMW_LOG_DEBUG(QStringLiteral("add default reader: ") + describe(reader));
            m_bookSourceReaders.append(reader);
        }
    }
    // An answer after a failed one came after the program's own readers: listed as a
    // first answer lists them, the book's sources first.
    std::stable_partition(m_bookSourceReaders.begin(), m_bookSourceReaders.end(),
                          [](const BookSourceReaderPtr &reader) { return !isProgramOwn(reader); });
    // The failed request listed no reader for the stored position; this answer may.
    if (answered && keptBefore) {
        goToUnrestoredPlace();
        // It lists none: the fallback's chapter was reached while the place was kept, so
        // its answers (a reload's, in whichever order they come) store nothing; a move on
        // from it does.
        if (m_fallbackReader)
            m_fallbackChapterIndex = m_fallbackReader->chapterIndex();
    }
    // After the jump: which Sogou reader stays depends on the one read.
    keepOneSogouReader();
    noticeBookSourcesDidLoaded();
    requireRequestBookChapterList();
    noticeIfPlaceKeptChanged(keptBefore);
}

void PagorinChapterManager::goToUnrestoredPlace()
{
    if (!m_unrestoredRecord)
        return;
    const BookReadRecord record = *m_unrestoredRecord;
    for (const BookSourceReaderPtr &reader : m_bookSourceReaders) {
        if (!reader || !reader->isSourceRecord(record))
            continue;
        TMW_LOG_INFO(QStringLiteral("the sources of book %1 answered; going to its stored "
                                    "position on %2")
                         .arg(m_book->id(), record.source()));
        setFallback(nullptr, std::nullopt);
        makeCurrent(reader);
        if (const BookSourceReaderPtr current = m_bookSourceReader)
            current->fromRecord(record);
        return;
    }
}

void PagorinChapterManager::setFallback(const BookSourceReaderPtr &reader,
                                        std::optional<BookReadRecord> record)
{
    m_fallbackReader = reader;
    m_unrestoredRecord = reader ? std::move(record) : std::nullopt;
    // The restore puts the fallback on its first chapter.
    m_fallbackChapterIndex = 0;
}

void PagorinChapterManager::noticeIfPlaceKeptChanged(bool before)
{
    if (keepsStoredPlace() != before)
        post(StoredPlaceKeptChangedNotification);
}

BookSourceReaderPtr PagorinChapterManager::findSourceReader(const BookSource &source) const
{
    const QString id = source.id();
    for (const BookSourceReaderPtr &reader : m_bookSourceReaders) {
        const BookSourcePtr readerSource = reader ? reader->source() : nullptr;
        if (!readerSource || readerSource->id() != id)
            continue;
        // The program's own records carry no id; a listed source without one must not be
        // copied into them (it would turn the main-service reader into another kind).
        if (id.isEmpty() && std::dynamic_pointer_cast<CustomReaderBookSource>(readerSource))
            continue;
        return reader;
    }
    return nullptr;
}

void PagorinChapterManager::addSogouSourceReader()
{
    if (std::any_of(m_bookSourceReaders.cbegin(), m_bookSourceReaders.cend(), isSogou))
        return;
    TMW_LOG_DEBUG(QStringLiteral("add sogou book source reader"));
    if (const BookSourceReaderPtr reader = BookSourceReaderFactory::sogouReader(m_book))
        m_bookSourceReaders.append(reader);
}

void PagorinChapterManager::keepOneSogouReader()
{
    BookSourceReaderPtr own;
    BookSourceReaderPtr books;
    for (const BookSourceReaderPtr &reader : std::as_const(m_bookSourceReaders)) {
        if (!isSogou(reader))
            continue;
        if (isProgramOwn(reader))
            own = reader;
        else if (!books)
            books = reader;
    }
    if (!own || !books)
        return;
    // The program's own stands in for a Sogou source the book did not list; once the book
    // lists one, the program's goes, unless it is the one being read (a place read there
    // is a Sogou place either way).
    const BookSourceReaderPtr dropped = own == m_bookSourceReader ? books : own;
    TMW_LOG_DEBUG(QStringLiteral("one sogou reader listed; dropped ") + describe(dropped));
    m_bookSourceReaders.removeOne(dropped);
}

QList<BookSourceReaderPtr> PagorinChapterManager::defaultBookSourceReaders() const
{
    return BookSourceReaderFactory::defaultReaders(m_book);
}

void PagorinChapterManager::requireRequestBookChapterList()
{
    TMW_ASSERT_GUI_THREAD();
    if (m_isLoadReadRecord)
        return;
    m_isLoadReadRecord = true;
    const std::shared_ptr<ReadRecordLookup> early = std::exchange(m_earlyLookup, nullptr);

    if (m_bookSourceReaders.isEmpty()) {
        TMW_LOG_ERROR(QStringLiteral("book sources is empty."));
        // Not listed, so the setter keeps the current reader as it is.
        makeCurrent(BookSourceReaderFactory::placeholder(m_book));
        return;
    }

    restoreFrom(early ? early : lookUpReadRecord(m_book->id()), bool(early));
}

void PagorinChapterManager::restoreFrom(const std::shared_ptr<ReadRecordLookup> &lookup, bool early)
{
    // The record comes back to the GUI thread, which alone touches the manager and its
    // readers, on a later turn of its loop: the caller may be a request's callback
    // answered from inside a closing service.
    const std::shared_ptr<PagorinChapterManager> self = shared_from_this();
    Async(lookup->block).thenMain([self, lookup, early] {
        if (early && !lookup->answers(self->m_book->id())) {
            self->restoreFrom(lookUpReadRecord(self->m_book->id()), false);
            return;
        }
        self->m_storedPositionRead = lookup->answer->read;
        self->readRecordLoaded(lookup->answer->record);
    });
}

std::shared_ptr<PagorinChapterManager::ReadRecordLookup>
PagorinChapterManager::lookUpReadRecord(const QString &bookId)
{
    // The lookup reads the database only: the book id travels by value.
    auto lookup = std::make_shared<ReadRecordLookup>();
    lookup->bookId = bookId;
    lookup->block = Async::background([bookId, answer = lookup->answer] {
                        DBService &storage = DBService::instance();
                        BookReadRecordTable &table = storage.bookRecordTable();
                        const quint64 saves = table.saveCount();
                        // A place kept unwritten comes before the file's, unless it was made
                        // while the file's could not be read (latest() lets it go then).
                        answer->record = table.latest(bookId, &answer->read);
                        if (storage.db()->isOpen()) {
                            answer->table = &table;
                            answer->saveCount = saves;
                        }
                    }).block();
    return lookup;
}

void PagorinChapterManager::readRecordLoaded(const std::optional<BookReadRecord> &record)
{
    if (record) {
        for (const BookSourceReaderPtr &reader : m_bookSourceReaders) {
            if (!reader || !reader->isSourceRecord(*record))
                continue;
            makeCurrent(reader);
            // The setter may have chosen nothing only if the reader is unlisted; it is listed.
            if (const BookSourceReaderPtr current = m_bookSourceReader) {
                current->fromRecord(*record);
                TMW_LOG_DEBUG(QStringLiteral("find source in db(") + record->source()
                              + QStringLiteral("): ") + describe(current));
            }
            return;
        }
    } else {
        for (const BookSourceReaderPtr &reader : m_bookSourceReaders) {
            const BookSourcePtr source = reader ? reader->source() : nullptr;
            if (source && source->priority()) {
                makeCurrent(reader);
                break;
            }
        }
    }

    if (!m_bookSourceReader) {
        // A position no reader could take (its source failed to load, say) is still the
        // user's place: the fallback shown instead must not overwrite it.
        if (record)
            setFallback(m_bookSourceReaders.first(), record);
        makeCurrent(m_bookSourceReaders.first());
        TMW_LOG_WARNING(QStringLiteral("not found reader by db(")
                        + (record ? record->source() : QStringLiteral("nil"))
                        + QStringLiteral(") or priority, use first. ")
                        + describe(m_bookSourceReader));
    }
    if (const BookSourceReaderPtr current = m_bookSourceReader) {
        current->fromRecord(BookReadRecord());
        TMW_LOG_DEBUG(QStringLiteral("find default source: ") + describe(current));
    }
    noticeIfPlaceKeptChanged(false);
}

void PagorinChapterManager::setBookSourceReader(const BookSourceReaderPtr &reader)
{
    TMW_ASSERT_GUI_THREAD();
    // A source picked by the user: from now on its position is the one to keep.
    const bool keptBefore = keepsStoredPlace();
    setFallback(nullptr, std::nullopt);
    makeCurrent(reader);
    noticeIfPlaceKeptChanged(keptBefore);
}

void PagorinChapterManager::makeCurrent(const BookSourceReaderPtr &reader)
{
    if (!reader) {
        TMW_LOG_DEBUG(QStringLiteral("no reader to make current; current reader kept"));
        return;
    }
    if (m_bookSourceReader && reader->equals(m_bookSourceReader.get()))
        return;
    const BookSourceReaderPtr before = m_bookSourceReader;
    const BookSourceReaderPtr shownBefore = shownReader(before);
    // A copy: notice handlers may change the list while it is walked.
    const QList<BookSourceReaderPtr> listed = m_bookSourceReaders;
    for (const BookSourceReaderPtr &candidate : listed) {
        if (!candidate)
            continue;
        if (candidate->equals(reader.get())) {
            m_bookSourceReader = reader;
            noticeBookSourceDidChanged();
            continue;
        }
        BookSecondarySourceReader *container = containerOf(candidate);
        if (!container || !container->hasSourceReader(reader.get()))
            continue;
        if (!candidate->equals(m_bookSourceReader.get())) {
            m_bookSourceReader = candidate;
            noticeBookSourceDidChanged();
        }
        container->setBookSourceReader(reader);
    }
    // The source left behind gives its connections back to the chosen one's requests at
    // once (the host has only six); its chapters load again if it is chosen again.
    const BookSourceReaderPtr left = leftBehind(before, shownBefore, m_bookSourceReader);
    if (!left)
        return;
    if (const int ended = left->cancelTransfers())
        TMW_LOG_DEBUG(QStringLiteral("%1 is no longer shown; %2 transfers ended")
                          .arg(describe(left))
                          .arg(ended));
}

bool PagorinChapterManager::hasSourceReader(const BookSourceReader *reader) const
{
    return reader && BookSecondarySourceReader::listHolds(m_bookSourceReaders, reader);
}

void PagorinChapterManager::saveReadRecord()
{
    TMW_ASSERT_GUI_THREAD();
    const BookSourceReaderPtr current = m_bookSourceReader;
    // A reader of the previous book can finish a chapter before this book's restore has
    // chosen a reader: there is no position of this book to store yet.
    if (!current) {
        TMW_LOG_DEBUG(QStringLiteral("saveReadRecord skipped: no current reader for book ")
                      + m_book->id());
        return;
    }
    // Every chapter load of any book reaches every manager: until this manager's reader
    // stands on a chapter of its own loaded list (the list still loading or failed, a
    // restored chapter not requested yet), its record would say chapter 0 with no title
    // and overwrite the stored place.
    if (current->isRecordPending() || !current->currentChapter()) {
        TMW_LOG_DEBUG(QStringLiteral("saveReadRecord skipped: the reader of book ") + m_book->id()
                      + QStringLiteral(" stands on no chapter of its list yet; the stored "
                                       "position stays"));
        return;
    }
    if (m_fallbackReader) {
        // While the sources failed, moving on is no choice of source: the fallback is
        // only what the book could open on.
        if (current == m_fallbackReader
            && (m_sourcesFailed || current->chapterIndex() == m_fallbackChapterIndex)) {
            TMW_LOG_DEBUG(QStringLiteral("saveReadRecord skipped: the stored position of book ")
                          + m_book->id()
                          + (m_sourcesFailed ? QStringLiteral(" waits for the book's sources")
                                             : QStringLiteral(" was not restored and stays "
                                                              "until the reader moves on")));
            return;
        }
        setFallback(nullptr, std::nullopt);
    }
    TMW_LOG_DEBUG(QStringLiteral("saveReadRecord for ") + describe(current));
    BookReadRecord record = current->toRecord();
    record.setReadTime(DateUtils::visualTime());
    DBService &storage = DBService::instance();
    const BookReadRecordTable::Saved saved = storage.bookRecordTable().save(record);
    if (saved.stored)
        return;
    if (saved.yielded) {
        // The stored place reads now, and it is not the one on screen.
        ReaderNotices::post(StoredReadRecordReadableNotification, this);
        return;
    }
    // Kept in memory by the table and written at the next save that can.
    NotificationUserInfo userInfo;
    userInfo.insert(ReadRecordSaveErrorKey, storage.db()->lastError());
    userInfo.insert(ReadRecordSaveHeldKey, storage.db()->lastErrorIsLock());
    ReaderNotices::post(ReadRecordSaveFailedNotification, this, userInfo);
}

void PagorinChapterManager::chapterDidLoaded(const Notification &)
{
    saveReadRecord();
}

qint64 PagorinChapterManager::findSimilarChapterIndex(const QString &title,
                                                      const BookSourceReaderPtr &reader) const
{
    if (title.isEmpty() || !reader)
        return 0;
    // The position is one in this reader's list, so this reader's list is the one walked.
    const QList<ReaderChapterPtr> chapters = reader->chapters();
    qint64 result = 0;
    qint64 best = 1000;
    for (qint64 i = 0; i < chapters.size(); ++i) {
        const ReaderChapterPtr &chapter = chapters.at(i);
        if (!chapter)
            continue;
        const qint64 distance = LevenshteinDistance::compute(title, chapter->title());
        if (distance < best) {
            best = distance;
            result = i;
        }
    }
    return result;
}

void PagorinChapterManager::noticeBookSourcesWillLoading()
{
    post(BookSourcesWillLoadingNotification);
}

void PagorinChapterManager::noticeBookSourcesDidLoaded()
{
    post(BookSourcesDidLoadedNotification);
}

void PagorinChapterManager::noticeBookSourceDidChanged()
{
    post(BookSourceDidChangedNotification);
}

void PagorinChapterManager::post(const QString &name)
{
    ReaderNotices::post(name, this);
}
