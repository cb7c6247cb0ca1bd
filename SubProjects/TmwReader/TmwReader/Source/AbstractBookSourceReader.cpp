/*
 * Reads one book from one source through a flat list of reader chapters, in which each chapter's
 * index equals its position. It also tracks the current index and a pending index taken from a
 * saved read record. The virtual hooks apiLoadChapterList and apiLoadChapter fetch data; their
 * base forms complete at once with nothing. A list load is versioned so superseded answers are
 * dropped, merges its answer, posts notices and then moves to the pending position. A chapter load
 * cuts older text transfers, loads the chapter, preloads the following ones and releases texts
 * that are neither recent nor in view. cancelTransfers() records what it cut so resumeTransfers()
 * asks for it again. Loads capture a shared_ptr to the reader, so the reader must be owned by one.
 */
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <TmwApi/Models/APIBookChapterList.h>
#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/ReaderImages_p.h>

#include <QByteArray>

#include <algorithm>
#include <utility>

namespace {

// Counts the destroyed readers of every class.
constinit DeinitCounter deinits("AbstractBookSourceReader", DeinitCounter::Separator::Equals);

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AbstractBookSourceReader::AbstractBookSourceReader(ConstructionKey, BookSourcePtr source,
                                                   BookPtr book, const char *className)
    : m_source(std::move(source))
    , m_book(std::move(book))
    , m_image(ReaderImages::applicationIcon())
    , m_className(className)
{
    // These checks run in debug builds only; the accessors below still test source and book for
    // null.
    Q_ASSERT(m_source);
    Q_ASSERT(m_book);
}

AbstractBookSourceReader::~AbstractBookSourceReader()
{
    // A single counter is shared by every subclass, and className() names which kind of reader
    // went.
    TMW_LOG_DEINIT(deinits, className());
}

std::shared_ptr<AbstractBookSourceReader>
AbstractBookSourceReader::create(const BookSourcePtr &source, const BookPtr &book)
{
    // make_shared gives the reader an owner, so the weak_from_this().lock() in the loads succeeds;
    // a reader not held this way logs an error and loads nothing.
    return std::make_shared<AbstractBookSourceReader>(ConstructionKey(), source, book);
}

qint64 AbstractBookSourceReader::deinitIndex()
{
    return deinits.value();
}

bool AbstractBookSourceReader::isSecondary() const
{
    return false;
}

bool AbstractBookSourceReader::hasSecondarySources() const
{
    return false;
}

bool AbstractBookSourceReader::isHtml() const
{
    return false;
}

BookSourcePtr AbstractBookSourceReader::source() const
{
    return m_source;
}

void AbstractBookSourceReader::setSource(const BookSourcePtr &source)
{
    m_source = source;
}

BookPtr AbstractBookSourceReader::book() const
{
    return m_book;
}

void AbstractBookSourceReader::setBook(const BookPtr &book)
{
    m_book = book;
}

bool AbstractBookSourceReader::noticeEnabled() const
{
    return m_noticeEnabled;
}

void AbstractBookSourceReader::setNoticeEnabled(bool noticeEnabled)
{
    m_noticeEnabled = noticeEnabled;
}

QImage AbstractBookSourceReader::image() const
{
    return m_image;
}

void AbstractBookSourceReader::setImage(const QImage &image)
{
    m_image = image;
}

PagorinSourceType AbstractBookSourceReader::sourceType() const
{
    return m_sourceType;
}

void AbstractBookSourceReader::setSourceType(PagorinSourceType sourceType)
{
    m_sourceType = sourceType;
}

QString AbstractBookSourceReader::name() const
{
    const QByteArray key
        = QByteArrayLiteral("BookSource_") + pagorinSourceTypeRawValue(sourceType()).toUtf8();
    // The translation id is "BookSource_" followed by the source type's raw value. When no
    // translation is installed, qtTrId returns the id itself.
    return qtTrId(key.constData());
}

bool AbstractBookSourceReader::isChapterListLoading() const
{
    return m_isChapterListLoading;
}

void AbstractBookSourceReader::setIsChapterListLoading(bool isChapterListLoading)
{
    m_isChapterListLoading = isChapterListLoading;
}

QList<ReaderChapterPtr> AbstractBookSourceReader::chapters() const
{
    return m_chapters;
}

void AbstractBookSourceReader::setChapters(const QList<ReaderChapterPtr> &chapters)
{
    m_chapters = chapters;
}

qint64 AbstractBookSourceReader::chapterIndex() const
{
    return m_chapterIndex;
}

void AbstractBookSourceReader::setChapterIndex(qint64 chapterIndex)
{
    m_chapterIndex = chapterIndex;
}

qint64 AbstractBookSourceReader::requestChapterIndex() const
{
    return m_requestChapterIndex;
}

void AbstractBookSourceReader::setRequestChapterIndex(qint64 requestChapterIndex)
{
    m_requestChapterIndex = requestChapterIndex;
}

void AbstractBookSourceReader::appendChapter(const ReaderChapterPtr &chapter)
{
    appendChapters({chapter}, 0);
}

void AbstractBookSourceReader::appendChapters(const QList<ReaderChapterPtr> &answer, qint64 start)
{
    // One copy of the list for the whole tail, not one per chapter.
    QList<ReaderChapterPtr> list = chapters();
    // Entries before start are skipped and null entries are dropped. Each kept chapter is
    // renumbered to its position in the combined list. Example: with 10 chapters held, an answer
    // of 15 and start 10, answer[10..14] get indices 10..14; if answer[12] were null, answer[13]
    // and answer[14] would get 12 and 13.
    for (qint64 i = start; i < answer.size(); ++i) {
        const ReaderChapterPtr &chapter = answer.at(i);
        if (!chapter)
            continue;
        chapter->setIndex(list.size());
        list.append(chapter);
    }
    setChapters(list);
}

bool AbstractBookSourceReader::isChapterBounds(qint64 index) const
{
    return index >= 0 && index < chapters().size();
}

ReaderChapterPtr AbstractBookSourceReader::readerChapter(qint64 index) const
{
    if (!isChapterBounds(index))
        return nullptr;
    return chapters().at(index);
}

qint64 AbstractBookSourceReader::preloadingChapterCount() const
{
    return m_preloadingChapterCount;
}

void AbstractBookSourceReader::setPreloadingChapterCount(qint64 preloadingChapterCount)
{
    m_preloadingChapterCount = preloadingChapterCount;
}

bool AbstractBookSourceReader::equals(const BookSourceReader *other) const
{
    // A null other, a reader of another class, a different source type, a different source id or
    // book id, or any missing source or book all give false.
    const auto *reader = dynamic_cast<const AbstractBookSourceReader *>(other);
    if (!reader)
        return false;
    if (sourceType() != reader->sourceType())
        return false;
    const BookSourcePtr mine = source();
    const BookSourcePtr theirs = reader->source();
    if (!mine || !theirs || mine->sourceId() != theirs->sourceId())
        return false;
    const BookPtr myBook = book();
    const BookPtr theirBook = reader->book();
    return myBook && theirBook && myBook->id() == theirBook->id();
}

QList<ReaderChapterPtr>
AbstractBookSourceReader::parseReaderChapters(const QList<BookChapterPtr> &chapters)
{
    QList<ReaderChapterPtr> result;
    result.reserve(chapters.size());
    for (const BookChapterPtr &chapter : chapters) {
        // A list with holes would break "position == index"; a hole is skipped.
        if (!chapter)
            continue;
        // The index is the count kept so far, so skipped nulls, including a null from an
        // overridden createReaderChapter, leave no gap.
        if (ReaderChapterPtr readerChapter = createReaderChapter(result.size(), chapter))
            result.append(readerChapter);
    }
    return result;
}

ReaderChapterPtr AbstractBookSourceReader::createReaderChapter(qint64 index,
                                                               const BookChapterPtr &chapter)
{
    return ReaderChapter::create(index, chapter);
}

void AbstractBookSourceReader::requestChapterFromRecord()
{
    const qint64 requested = requestChapterIndex();
    // A failed or empty list keeps the stored position for the list that loads later.
    if (requested < 0 || chapters().isEmpty())
        return;
    // A stored position past the list's end falls back to the first chapter. Example: pending 57
    // with 40 chapters requests chapter 0. The pending index is cleared before the request, so
    // isRecordPending() is already false when the request notice goes out.
    const qint64 target = isChapterBounds(requested) ? requested : 0;
    setRequestChapterIndex(-1);
    requestChapter(target);
}

bool AbstractBookSourceReader::isSourceRecord(const BookReadRecord &record) const
{
    const BookSourcePtr mine = source();
    return mine && record.source() == mine->source();
}

void AbstractBookSourceReader::fromRecord(const BookReadRecord &record)
{
    TMW_ASSERT_GUI_THREAD();
    setRequestChapterIndex(record.chapterIndex());
    // An unforced load either fetches the list or, when it is already held, requests the pending
    // chapter at once through requestChapterFromRecord().
    loadReaderChapterList(false);
}

bool AbstractBookSourceReader::isRecordPending() const
{
    return requestChapterIndex() >= 0;
}

BookReadRecord AbstractBookSourceReader::toRecord() const
{
    BookReadRecord record;
    const BookPtr readerBook = book();
    const BookSourcePtr readerSource = source();
    // Missing parts become empty strings, while the chapter index is stored even when it names no
    // chapter.
    record.setId(readerBook ? readerBook->id() : QString());
    record.setSource(readerSource ? readerSource->source() : QString());
    record.setSourceId(readerSource ? readerSource->sourceId() : QString());
    const ReaderChapterPtr current = currentChapter();
    record.setChapter(current ? current->title() : QString());
    record.setUrl(current ? current->url() : QString());
    record.setChapterIndex(chapterIndex());
    return record;
}

void AbstractBookSourceReader::requestChapter(qint64 index)
{
    TMW_ASSERT_GUI_THREAD();
    const ReaderChapterPtr chapter = readerChapter(index);
    if (!chapter)
        return;
    setChapterIndex(chapter->index());
    // Only a request notice is posted; this method starts no fetch itself.
    noticeChapterRequestLoading(chapter);
}

void AbstractBookSourceReader::loadReaderChapter(const ReaderChapterPtr &chapter, bool force)
{
    TMW_ASSERT_GUI_THREAD();
    if (!chapter) {
        TMW_LOG_WARNING(QStringLiteral("%1: no chapter to load").arg(description()));
        return;
    }
    // The index moves before the transfers are cut and the preloads start, so preloadingChapters()
    // counts from this chapter.
    setChapterIndex(chapter->index());
    // The chapter asked for never waits behind this reader's own older transfers: a
    // host gives only six connections, and trickling preloads (or an earlier try of
    // this chapter) would hold them until their deadline. The preloads start again
    // below, behind it.
    if (force || !chapter->isLoaded()) {
        const QString reason
            = QStringLiteral("%1 asks for %2 first").arg(description(), chapter->title());
        // Our own cut, no failure: one line for all it ended.
        if (const int ended = endQuietly(m_textTransfers, reason))
            TMW_LOG_DEBUG(
                QStringLiteral("%1; %2 chapter-text transfers ended").arg(reason).arg(ended));
    }
    // The step posts will-load and did-load notices only while isLoadedNotice() holds. Preloads
    // clear that flag, so only the chapter asked for reports.
    chapter->notice();
    loadReaderChapterStep(chapter, force);
    preloadingChapters();
    // The touch comes after the preloads, so this chapter is the newest entry when
    // releaseDistantTexts() walks the list.
    touchText(chapter);
    releaseDistantTexts();
}

void AbstractBookSourceReader::touchText(const ReaderChapterPtr &chapter)
{
    const auto found = std::find_if(
        m_textRecency.begin(), m_textRecency.end(),
        [&](const std::weak_ptr<ReaderChapter> &entry) { return entry.lock() == chapter; });
    if (found != m_textRecency.end())
        m_textRecency.erase(found);
    m_textRecency.push_back(chapter);
}

void AbstractBookSourceReader::releaseDistantTexts()
{
    // Texts read long ago would otherwise stay for the book's life (a long read holds
    // thousands), while the recently read ones are what going back (offline too) needs.
    const qint64 current = chapterIndex();
    // The shown range runs from the current chapter through the preload window. Example: current
    // 10 with 3 preloads gives last 14, so chapters 10..14 always keep their text.
    const qint64 last = current + 1 + preloadingChapterCount();
    qint64 keptChapters = 0;
    qint64 keptBytes = 0;
    bool full = false;
    std::vector<std::weak_ptr<ReaderChapter>> kept;
    kept.reserve(m_textRecency.size());
    // The walk goes from newest to oldest. Once a limit is reached, full stays true, so every
    // older text outside the shown range is released even if it is small.
    for (auto it = m_textRecency.rbegin(); it != m_textRecency.rend(); ++it) {
        const ReaderChapterPtr chapter = it->lock();
        if (!chapter)
            continue;
        if (chapter->isLoading()) {
            // Its text is on its way: it counts, though its size is not known yet.
            ++keptChapters;
            kept.push_back(chapter);
            continue;
        }
        const BookChapterPtr model = chapter->chapter();
        if (!model || !chapter->isLoaded())
            continue; // released, or its fetch failed: it holds nothing
        // The size is counted in UTF-16 units of two bytes each, so a text of 5,000 characters
        // counts 10,000 bytes.
        const qint64 bytes = qint64(model->content().size()) * qint64(sizeof(QChar));
        const bool shown = chapter->index() >= current && chapter->index() <= last;
        full = full || keptChapters >= kKeptTextChapters || keptBytes + bytes > kKeptTextBytes;
        if (full && !shown) {
            model->releaseContent();
            continue;
        }
        ++keptChapters;
        keptBytes += bytes;
        kept.push_back(chapter);
    }
    // The list is put back in oldest-first order, so touchText() keeps appending the newest entry.
    // Expired and released chapters drop out of it.
    std::reverse(kept.begin(), kept.end());
    m_textRecency = std::move(kept);
}

void AbstractBookSourceReader::loadReaderChapterStep(const ReaderChapterPtr &chapter, bool force)
{
    if (force)
        chapter->reloading();
    // An already loaded chapter still gets both its will-load and did-load notices, one after the
    // other, when it is marked for notices.
    if (chapter->isLoadedNotice())
        noticeChapterWillLoading(chapter);
    if (chapter->isLoaded()) {
        if (chapter->isLoadedNotice()) {
            chapter->unNotice();
            noticeChapterDidLoaded(chapter);
        }
        return;
    }
    TMW_LOG_DEBUG(QStringLiteral("loading chapter[title:") + chapter->title()
                  + QStringLiteral(", isLoaded:") + boolText(chapter->isLoaded())
                  + QStringLiteral(", isLoading=") + boolText(chapter->isLoading())
                  + QStringLiteral(", notice:") + boolText(chapter->isLoadedNotice())
                  + QStringLiteral(", force=") + boolText(force) + QStringLiteral("]"));
    // The completion of the fetch already running checks isLoadedNotice() itself, so a notice
    // asked for meanwhile is still posted.
    if (chapter->isLoading())
        return; // the outstanding fetch's completion serves this load too
    // The completion captures this shared_ptr, keeping the reader alive until the fetch finishes,
    // even when its owner has dropped it.
    const std::shared_ptr<AbstractBookSourceReader> self = weak_from_this().lock();
    if (!self) {
        TMW_LOG_ERROR(QStringLiteral("%1 is not shared; chapter not loaded").arg(className()));
        return;
    }
    // It is marked as loading and touched before the fetch, so releaseDistantTexts() counts it and
    // keeps it.
    chapter->loading();
    touchText(chapter);
    // The scope stays open while apiLoadChapter starts its transfers, which places them in
    // m_textTransfers, the group that loadReaderChapter() and cancelTransfers() end.
    const WebFetch::TransferGroup::Scope transfers(m_textTransfers);
    apiLoadChapter(chapter, [self, chapter] {
        // The completion marks the chapter loaded whatever the fetch brought, and also when its
        // transfer was cut.
        chapter->loaded();
        TMW_LOG_DEBUG(QStringLiteral("chapter loaded.[title:") + chapter->title()
                      + QStringLiteral(", notice:") + boolText(chapter->isLoadedNotice())
                      + QStringLiteral("]"));
        if (chapter->isLoadedNotice()) {
            chapter->unNotice();
            self->noticeChapterDidLoaded(chapter);
        }
    });
}

void AbstractBookSourceReader::preloadingChapters()
{
    const qint64 first = chapterIndex() + 1;
    // Example: index 10 with 3 preloads and 12 chapters loads 11 only, because last is min(11,
    // 14).
    const qint64 last = std::min<qint64>(qint64(chapters().size()) - 1,
                                         chapterIndex() + 1 + preloadingChapterCount());
    for (qint64 index = first; index <= last; ++index) {
        const ReaderChapterPtr chapter = readerChapter(index);
        if (!chapter)
            continue;
        // Preloads post no notices; asking for one of them later through loadReaderChapter() marks
        // it again.
        chapter->unNotice();
        loadReaderChapterStep(chapter, false);
    }
}

void AbstractBookSourceReader::apiLoadChapter(const ReaderChapterPtr &, ChapterCompletion callback)
{
    // The base reader loads nothing and finishes at once, in the caller's stack.
    if (callback)
        callback();
}

int AbstractBookSourceReader::cancelTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    const ReaderChapterPtr current = currentChapter();
    const QList<ReaderChapterPtr> listed = chapters();
    // The flags are read before cancelling, while isLoading() still tells what runs. They only
    // accumulate, so a second cancel before a resume keeps the earlier cuts.
    m_listCut = m_listCut || m_listInFlight;
    m_currentTextCut = m_currentTextCut || (current && current->isLoading());
    m_textsCut = m_textsCut
        || std::any_of(listed.cbegin(), listed.cend(),
                       [](const ReaderChapterPtr &chapter) { return chapter->isLoading(); });
    const QString reason = QStringLiteral("%1 is no longer shown").arg(description());
    // The list's answer comes empty: the pending position stays for the list
    // resumeTransfers() asks for.
    return endQuietly(m_listTransfers, reason) + endQuietly(m_textTransfers, reason);
}

void AbstractBookSourceReader::resumeTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    // Each flag is read and cleared in one step, so a second resume repeats nothing.
    const bool listCut = std::exchange(m_listCut, false);
    const bool currentTextCut = std::exchange(m_currentTextCut, false);
    const bool textsCut = std::exchange(m_textsCut, false);
    if (listCut && chapters().isEmpty()) {
        // Its answer requests the chapter of the pending position.
        loadReaderChapterList(false);
        return;
    }
    const ReaderChapterPtr current = currentChapter();
    // While a record's position is pending, the list's answer requests that chapter, so the
    // current one is not reloaded here.
    if (!current || isRecordPending())
        return;
    // A current text that finished or started again since the cut is left alone; otherwise only
    // the preloads are restarted, if any text was cut.
    if (currentTextCut && !current->isLoaded() && !current->isLoading())
        loadReaderChapter(current, false); // the preloads follow it
    else if (textsCut)
        preloadingChapters();
}

int AbstractBookSourceReader::endQuietly(WebFetch::TransferGroup &transfers, const QString &reason)
{
    // Quietly: the completions only settle the chapters' flags. A notice would reach the
    // managers, which save their position on every finished chapter load, and the
    // screen, which would call the chapter failed while it is being asked for again (or
    // while the owner is between dropping this reader and placing the next one).
    const bool notices = noticeEnabled();
    // The previous setting is restored afterwards, so a reader whose notices were already off
    // stays off.
    setNoticeEnabled(false);
    const int ended = transfers.cancel(reason);
    setNoticeEnabled(notices);
    return ended;
}

bool AbstractBookSourceReader::hasPreviousChapter() const
{
    return chapterIndex() > 0;
}

bool AbstractBookSourceReader::hasNextChapter() const
{
    return chapterIndex() < qint64(chapters().size()) - 1;
}

ReaderChapterPtr AbstractBookSourceReader::nextChapter()
{
    if (!hasNextChapter())
        return nullptr;
    // The index moves before the lookup, and no load is started here.
    setChapterIndex(chapterIndex() + 1);
    return readerChapter(chapterIndex());
}

ReaderChapterPtr AbstractBookSourceReader::previousChapter()
{
    if (!hasPreviousChapter())
        return nullptr;
    setChapterIndex(chapterIndex() - 1);
    return readerChapter(chapterIndex());
}

ReaderChapterPtr AbstractBookSourceReader::currentChapter() const
{
    return readerChapter(chapterIndex());
}

void AbstractBookSourceReader::loadReaderChapterList(bool force)
{
    TMW_ASSERT_GUI_THREAD();
    // A held list is not fetched again: its notice and the pending request follow at once.
    if (!force && !chapters().isEmpty()) {
        noticeChapterListDidLoaded();
        requestChapterFromRecord();
        return;
    }
    // One request at a time: a list that trickles would otherwise get another of the
    // host's six connections at every unforced load (going back to this source in the
    // chooser), and lists of other readers on that host would wait behind them. The
    // answer on its way brings the notices and requests a position given meanwhile.
    if (!force && m_listInFlight) {
        TMW_LOG_DEBUG(
            QStringLiteral("%1 waits for the chapter list on its way").arg(description()));
        return;
    }
    TMW_LOG_DEBUG(className() + QStringLiteral(" loading chapter list[force=") + boolText(force)
                  + QStringLiteral("]"));
    const std::shared_ptr<AbstractBookSourceReader> self = weak_from_this().lock();
    if (!self) {
        TMW_LOG_ERROR(QStringLiteral("%1 is not shared; chapter list not loaded").arg(className()));
        return;
    }
    // Each load takes a new version. A forced load while another is in flight makes the older
    // answer stale, so chapterListLoaded() drops it.
    const qint64 version = ++m_chapterListLoadingVersion;
    noticeChapterListWillLoading();
    m_listInFlight = true;
    const WebFetch::TransferGroup::Scope transfers(m_listTransfers);
    // The completion captures the reader, so the answer is handled even after the owner lets the
    // reader go.
    apiLoadChapterList([self, force, version](const QList<ReaderChapterPtr> &answer, bool failed) {
        self->chapterListLoaded(answer, failed, force, version);
    });
}

void AbstractBookSourceReader::reloadChapterList()
{
    TMW_ASSERT_GUI_THREAD();
    // A list that trickles or stalls would keep the reload waiting until its deadline.
    if (m_listInFlight) {
        const QString reason
            = QStringLiteral("%1 asks for its chapter list again").arg(description());
        if (const int ended = endQuietly(m_listTransfers, reason))
            TMW_LOG_DEBUG(
                QStringLiteral("%1; %2 chapter-list transfers ended").arg(reason).arg(ended));
    }
    // The forced load takes a new version, so any answer of the ended request is dropped as stale.
    loadReaderChapterList(true);
}

void AbstractBookSourceReader::chapterListLoaded(const QList<ReaderChapterPtr> &answer, bool failed,
                                                 bool force, qint64 version)
{
    TMW_LOG_DEBUG(className() + QStringLiteral(" chapter list loaded.[force=") + boolText(force)
                  + QStringLiteral("]"));
    // A stale answer changes nothing, not even m_listInFlight, which belongs to the newer load
    // still running.
    if (m_chapterListLoadingVersion != version) {
        TMW_LOG_WARNING(QStringLiteral("found throw chapterListLoading. version:%1-%2")
                            .arg(version)
                            .arg(m_chapterListLoadingVersion));
        return;
    }
    m_listInFlight = false;
    m_chapterListFailed = failed;
    // Emptiness is recorded only for an answer that did not fail.
    m_chapterListEmpty = !failed && answer.isEmpty();
    TMW_LOG_DEBUG(
        QStringLiteral("found chapter-count:%1, version:%2").arg(answer.size()).arg(version));
    chapterListCallback(answer);
}

void AbstractBookSourceReader::chapterListCallback(const QList<ReaderChapterPtr> &answer)
{
    // An empty answer leaves the held list as it was; the notice and the pending request still
    // follow.
    if (!answer.isEmpty()) {
        if (!chapters().isEmpty()) {
            // The merge goes through the virtual appendNewChapters(), which matches by chapter URL
            // unless a subclass chooses otherwise.
            appendNewChapters(answer);
        } else {
            TMW_LOG_DEBUG(QStringLiteral("add new chapters[%1] to empty").arg(answer.size()));
            setChapters(answer);
        }
    }
    noticeChapterListDidLoaded();
    requestChapterFromRecord();
}

bool AbstractBookSourceReader::appendNewChapters(const QList<ReaderChapterPtr> &answer)
{
    return appendNewChaptersByChapterUrl(answer);
}

void AbstractBookSourceReader::apiLoadChapterList(ChapterListCompletion callback)
{
    // The base reader answers at once with an empty list that did not fail.
    if (callback)
        callback({}, false);
}

AbstractBookSourceReader::ChapterListAnswer
AbstractBookSourceReader::readerChaptersFrom(ChapterListCompletion completion)
{
    // shared_from_this() throws std::bad_weak_ptr when no shared_ptr owns the reader.
    const std::shared_ptr<AbstractBookSourceReader> self = shared_from_this();
    return [self, completion = std::move(completion)](const BookChapterListPtr &list) {
        const QList<ReaderChapterPtr> chapters
            = self->parseReaderChapters(list ? list->chapters() : QList<BookChapterPtr>());
        const auto apiList = std::dynamic_pointer_cast<APIBookChapterList>(list);
        // A null list, or an API list that was never answered, counts as a failure; any other list
        // type counts as answered, even when empty.
        const bool failed = !list || (apiList && !apiList->isAnswered());
        if (completion)
            completion(chapters, failed);
    };
}

void AbstractBookSourceReader::refuseChapter(const ReaderChapterPtr &chapter,
                                             const ChapterCompletion &callback) const
{
    TMW_LOG_WARNING(description()
                    + QStringLiteral(": not a chapter of this site (%1); nothing requested")
                          .arg(chapter ? chapter->title() : QString()));
    // The callback still runs, so whoever waits on this chapter's load is released.
    if (callback)
        callback();
}

QString AbstractBookSourceReader::sourceDescription(const QString &prefix) const
{
    const BookSourcePtr record = source();
    // The result reads prefix, source, "|" and source id, with empty parts when there is no
    // source.
    return prefix + (record ? record->source() : QString()) + QStringLiteral("|")
        + (record ? record->sourceId() : QString());
}

bool AbstractBookSourceReader::appendNewChaptersByChapterUrl(const QList<ReaderChapterPtr> &answer)
{
    const QList<ReaderChapterPtr> current = chapters();
    if (current.isEmpty() || !current.last())
        return false;
    const QString anchor = current.last()->url();
    const qint64 lastPosition = qint64(answer.size()) - 1;
    qint64 match = lastPosition;
    // The search runs from the end for the URL of the last chapter held. Example: that URL at
    // answer position 7 of 12 gives start 8 and end 11, so four chapters are appended. When the
    // URL is not found, match stays at the last position and nothing is added.
    for (qint64 i = lastPosition; i >= 0; --i) {
        if (answer.at(i) && answer.at(i)->url() == anchor) {
            match = i;
            break;
        }
    }
    const qint64 start = match + 1;
    const qint64 end = lastPosition;
    // An empty answer gives start 0 against end -1, so nothing is added.
    if (start > end) {
        TMW_LOG_DEBUG(QStringLiteral("no new chapters will added."));
        return false;
    }
    TMW_LOG_DEBUG(QStringLiteral("append new chapters[%1 - %2]").arg(start).arg(end));
    appendChapters(answer, start);
    return true;
}

bool AbstractBookSourceReader::appendNewChaptersByChapterIndex(
    const QList<ReaderChapterPtr> &answer)
{
    const qint64 start = chapters().size();
    // Example: with 20 chapters held and an answer of 25, answer[20..24] are appended; an answer
    // of 20 or fewer adds nothing.
    if (qint64(answer.size()) <= start)
        return false;
    appendChapters(answer, start);
    return true;
}

void AbstractBookSourceReader::postChapterNotice(const QString &name,
                                                 const ReaderChapterPtr &chapter)
{
    // With notices off nothing is posted at all, and the chapter goes into the user info only when
    // one is given.
    if (!noticeEnabled())
        return;
    NotificationUserInfo userInfo;
    if (chapter)
        userInfo.insert(PagorinManagerChapterKey, chapter);
    ReaderNotices::post(name, this, userInfo);
}

void AbstractBookSourceReader::noticeChapterRequestLoading(const ReaderChapterPtr &chapter)
{
    if (!chapter)
        return;
    postChapterNotice(ChapterRequestLoadingNotification, chapter);
}

void AbstractBookSourceReader::noticeChapterListWillLoading()
{
    postChapterNotice(ChapterListWillLoadingNotification, nullptr);
}

void AbstractBookSourceReader::noticeChapterListDidLoaded()
{
    postChapterNotice(ChapterListDidLoadedNotification, nullptr);
}

void AbstractBookSourceReader::noticeChapterWillLoading(const ReaderChapterPtr &chapter)
{
    postChapterNotice(ChapterWillLoadingNotification, chapter);
}

void AbstractBookSourceReader::noticeChapterDidLoaded(const ReaderChapterPtr &chapter)
{
    postChapterNotice(ChapterDidLoadedNotification, chapter);
}

QString AbstractBookSourceReader::description() const
{
    // The address is written in hex after the class name, so two readers of the same class can be
    // told apart in the log.
    return QStringLiteral("<%1: 0x%2>")
        .arg(className())
        .arg(quintptr(static_cast<const void *>(this)), 0, 16);
}
