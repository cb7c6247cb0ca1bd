/*
 * Implements a container reader that stands for a book across several site readers. It keeps a
 * list of readers with one selected, and forwards chapter reading, moving and list loading to the
 * selected one. Its own source list is fetched through apiLoadSecondaryBookSources(), and an
 * answer the request group no longer accepts is dropped by its token. A stored position is held as
 * a chapter index plus source text until readers are listed. It then selects the reader whose
 * source matches, or else the first, hands it the index and loads its chapter list.
 */
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/SoftAssert.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>
#include <TmwReader/Source/ReaderImages_p.h>

#include <QByteArray>

#include <utility>

// The placeholder site reader lists nothing. Forwarded calls therefore answer with empty lists
// until setBookSourceReader() selects a real reader, and the icon starts as the application icon.
BookSecondarySourceReader::BookSecondarySourceReader(ConstructionKey, BookPtr book,
                                                     const char *className)
    : m_customSource(CustomReaderBookSource::create())
    , m_book(std::move(book))
    , m_image(ReaderImages::applicationIcon())
    , m_className(className)
{
    // Only debug builds stop on a null book; past this point equals() answers false and toRecord()
    // writes an empty id.
    Q_ASSERT(m_book);
    // Shares the container's record, so it carries whatever a subclass writes there.
    m_bookSourceReader = AbstractBookSourceReader::create(m_customSource, m_book);
}

std::shared_ptr<BookSecondarySourceReader> BookSecondarySourceReader::create(const BookPtr &book)
{
    return std::make_shared<BookSecondarySourceReader>(ConstructionKey(), book);
}

bool BookSecondarySourceReader::isSecondary() const
{
    return false;
}

// listHolds() uses this true answer to tell containers apart from plain readers before it casts.
bool BookSecondarySourceReader::hasSecondarySources() const
{
    return true;
}

bool BookSecondarySourceReader::isHtml() const
{
    return false;
}

bool BookSecondarySourceReader::noticeEnabled() const
{
    return m_noticeEnabled;
}

void BookSecondarySourceReader::setNoticeEnabled(bool noticeEnabled)
{
    m_noticeEnabled = noticeEnabled;
}

CustomReaderBookSourcePtr BookSecondarySourceReader::customSource() const
{
    return m_customSource;
}

void BookSecondarySourceReader::setCustomSource(const CustomReaderBookSourcePtr &customSource)
{
    m_customSource = customSource;
}

BookSourcePtr BookSecondarySourceReader::source() const
{
    return customSource();
}

BookPtr BookSecondarySourceReader::book() const
{
    return m_book;
}

void BookSecondarySourceReader::setBook(const BookPtr &book)
{
    m_book = book;
}

QImage BookSecondarySourceReader::image() const
{
    return m_image;
}

void BookSecondarySourceReader::setImage(const QImage &image)
{
    m_image = image;
}

PagorinSourceType BookSecondarySourceReader::sourceType() const
{
    return m_sourceType;
}

void BookSecondarySourceReader::setSourceType(PagorinSourceType sourceType)
{
    m_sourceType = sourceType;
}

QString BookSecondarySourceReader::name() const
{
    // qtTrId() takes a C-string id, so the key is built in UTF-8; a kind whose raw text is X gives
    // the id BookSource_X.
    const QByteArray key
        = QByteArrayLiteral("BookSource_") + pagorinSourceTypeRawValue(sourceType()).toUtf8();
    return qtTrId(key.constData());
}

BookSourceReaderPtr BookSecondarySourceReader::bookSourceReader() const
{
    return m_bookSourceReader;
}

// A null reader is refused, so the selection never becomes null through this call. An equal reader
// replaces the pointer but posts no change notice.
void BookSecondarySourceReader::setBookSourceReader(const BookSourceReaderPtr &reader)
{
    TMW_ASSERT_GUI_THREAD();
    // Every forwarded call relies on a selected reader.
    if (!reader) {
        TMW_LOG_WARNING(description() + QStringLiteral(": no reader to select; selection kept"));
        return;
    }
    const BookSourceReaderPtr previous = m_bookSourceReader;
    // The previous reader's equals() decides, so the comparison follows that reader's class.
    const bool same = previous && previous->equals(reader.get());
    m_bookSourceReader = reader;
    if (!same)
        noticeSecondaryBookSourcesDidChanged();
}

QList<BookSourceReaderPtr> BookSecondarySourceReader::bookSourceReaders() const
{
    return m_bookSourceReaders;
}

void BookSecondarySourceReader::setBookSourceReaders(const QList<BookSourceReaderPtr> &readers)
{
    m_bookSourceReaders = readers;
}

int BookSecondarySourceReader::cancelTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    // The source-list transfers cut here are added to those ended by every listed reader and by
    // the selected one.
    return m_sourcesRequests.cut(QStringLiteral("%1 is no longer shown").arg(description()))
        + cancelTransfersOf(bookSourceReaders(), bookSourceReader());
}

// The selected reader is added when the list lacks it, for example the placeholder before any
// source list, so its transfers end too. A reader that is both listed and selected is asked only
// once.
int BookSecondarySourceReader::cancelTransfersOf(QList<BookSourceReaderPtr> readers,
                                                 const BookSourceReaderPtr &current)
{
    // The list is a copy: the completions run inside the calls.
    if (current && !readers.contains(current))
        readers.append(current);
    int ended = 0;
    for (const BookSourceReaderPtr &reader : readers) {
        if (reader)
            ended += reader->cancelTransfers();
    }
    return ended;
}

void BookSecondarySourceReader::resumeTransfers()
{
    TMW_ASSERT_GUI_THREAD();
    // takeCut() is consumed even when readers are listed; in that case only the selected reader
    // resumes, not the other listed ones.
    if (m_sourcesRequests.takeCut() && bookSourceReaders().isEmpty()) {
        // Its answer applies the pending position.
        loadSecondaryBookSources(false);
        return;
    }
    bookSourceReader()->resumeTransfers();
}

bool BookSecondarySourceReader::hasSourceReader(const BookSourceReader *reader) const
{
    return listHolds(bookSourceReaders(), reader);
}

bool BookSecondarySourceReader::listHolds(const QList<BookSourceReaderPtr> &readers,
                                          const BookSourceReader *reader)
{
    // This recurses into the containers it finds, so a reader nested at any depth counts; null
    // entries are skipped.
    for (const BookSourceReaderPtr &listed : readers) {
        if (!listed)
            continue;
        // Only containers answer hasSecondarySources(); anything else that does is
        // compared like a plain reader rather than trusted blindly.
        const auto *container = listed->hasSecondarySources()
            ? dynamic_cast<const BookSecondarySourceReader *>(listed.get())
            : nullptr;
        if (container ? container->hasSourceReader(reader) : listed->equals(reader))
            return true;
    }
    return false;
}

// Unforced, this does nothing while readers are listed or a request runs; forced, it always starts
// a new request. The Scope is held while the fetch hook runs.
void BookSecondarySourceReader::loadSecondaryBookSources(bool force)
{
    TMW_ASSERT_GUI_THREAD();
    // One request at a time: its answer applies a position given meanwhile too.
    if (!force && (!bookSourceReaders().isEmpty() || m_sourcesRequests.underWay()))
        return;
    noticeSecondaryBookSourcesWillLoading();
    // Through self the completion holds the container, so it lives until its answer even if its
    // owner drops it.
    const std::shared_ptr<BookSecondarySourceReader> self = shared_from_this();
    const quint64 token = m_sourcesRequests.start();
    const WebFetch::TransferGroup::Scope transfers(m_sourcesRequests.transfers());
    apiLoadSecondaryBookSources([self, token](bool failed) {
        // Cut: the list stays as it was, and the position pending, for resumeTransfers().
        if (!self->m_sourcesRequests.answered(token))
            return;
        // While no readers are listed, these two flags are what chapterListFailed() and
        // chapterListEmpty() report.
        self->m_sourceListFailed = failed;
        self->m_sourceListAnswered = true;
        self->noticeSecondaryBookSourcesDidLoaded();
        self->requestChapterListFromRecord();
    });
}

void BookSecondarySourceReader::reloadSecondaryBookSources()
{
    // The running request is cut first, and the forced load below then gets past the unforced
    // guards.
    m_sourcesRequests.cutToAskAgain(
        QStringLiteral("%1 asks for its source list again").arg(description()));
    loadSecondaryBookSources(true);
}

// The base answers at once with success and adds no readers, so a plain container ends with an
// empty, non-failed source list.
void BookSecondarySourceReader::apiLoadSecondaryBookSources(Completion completion)
{
    if (completion)
        completion(false);
}

// This needs both a pending index and at least one listed reader; otherwise the position stays for
// a later call. Example: with a stored source B and readers for sources A and B, it selects B;
// with only A listed, it falls back to A.
void BookSecondarySourceReader::requestChapterListFromRecord()
{
    if (requestChapterIndex() < 0)
        return;
    const QList<BookSourceReaderPtr> readers = bookSourceReaders();
    if (readers.isEmpty())
        return;
    const QString wanted = requestChapterSource();
    BookSourceReaderPtr found;
    for (const BookSourceReaderPtr &reader : readers) {
        const BookSourcePtr readerSource = reader ? reader->source() : nullptr;
        if (readerSource && readerSource->source() == wanted) {
            found = reader;
            break;
        }
    }
    if (found) {
        setBookSourceReader(found);
        TMW_LOG_DEBUG(QStringLiteral("found secondary book reader: ") + describe(found.get()));
    } else {
        setBookSourceReader(readers.first());
        TMW_LOG_DEBUG(QStringLiteral("not found secondary book reader(") + wanted
                      + QStringLiteral("), use first:") + describe(readers.first().get()));
    }
    const BookSourceReaderPtr selected = bookSourceReader();
    // Only a site reader takes the index, and then the container's copy is cleared. A nested
    // container leaves the index here, though its chapter list still loads.
    if (auto *site = dynamic_cast<AbstractBookSourceReader *>(selected.get())) {
        site->setRequestChapterIndex(requestChapterIndex());
        setRequestChapterIndex(-1);
    }
    // This load is unforced, so a reader that already has its list keeps it.
    selected->loadReaderChapterList(false);
}

void BookSecondarySourceReader::requestChapterFromRecord()
{
    const qint64 requested = requestChapterIndex();
    const BookSourceReaderPtr selected = bookSourceReader();
    // A failed or empty list keeps the stored position for the list that loads later.
    if (requested < 0 || !selected || selected->chapters().isEmpty())
        return;
    qint64 index = requested;
    // An index past the end falls back to chapter 0; a stored 120 with 80 chapters opens chapter
    // 0. Clearing the index before the request applies the position only once.
    if (requested >= qint64(selected->chapters().size())) {
        TMW_LOG_DEBUG(QStringLiteral("requestChapterIndex is not legal. %1").arg(requested));
        index = 0;
    }
    setRequestChapterIndex(-1);
    selected->requestChapter(index);
}

bool BookSecondarySourceReader::isSourceRecord(const BookReadRecord &record) const
{
    const CustomReaderBookSourcePtr own = customSource();
    // Only the container's own source text is matched here, not the selected reader's.
    return own && record.source() == own->source();
}

QString BookSecondarySourceReader::requestChapterSource() const
{
    return m_requestChapterSource;
}

void BookSecondarySourceReader::setRequestChapterSource(const QString &requestChapterSource)
{
    m_requestChapterSource = requestChapterSource;
}

qint64 BookSecondarySourceReader::requestChapterIndex() const
{
    return m_requestChapterIndex;
}

void BookSecondarySourceReader::setRequestChapterIndex(qint64 requestChapterIndex)
{
    m_requestChapterIndex = requestChapterIndex;
}

void BookSecondarySourceReader::fromRecord(const BookReadRecord &record)
{
    TMW_ASSERT_GUI_THREAD();
    // The index and the selected reader's source text (sourceInfo, as toRecord() writes it) are
    // stored first, so both paths below read them.
    setRequestChapterIndex(record.chapterIndex());
    setRequestChapterSource(record.sourceInfo());
    // With readers already there an unforced load does nothing, which would leave the
    // position pending and nothing displayed; apply it now, as a site reader with a
    // list does.
    if (!bookSourceReaders().isEmpty()) {
        requestChapterListFromRecord();
        return;
    }
    loadSecondaryBookSources(false);
}

bool BookSecondarySourceReader::isRecordPending() const
{
    // It stays pending while either the container or the selected reader holds the index, because
    // requestChapterListFromRecord() may move it to a site reader.
    return requestChapterIndex() >= 0 || bookSourceReader()->isRecordPending();
}

// The record splits its identity. Source and sourceId are the container's own record, sourceInfo
// is the selected reader's source, and the chapter fields and index come from the selected reader.
// fromRecord() reads sourceInfo back to pick the reader.
BookReadRecord BookSecondarySourceReader::toRecord() const
{
    BookReadRecord record;
    const BookPtr containerBook = book();
    const CustomReaderBookSourcePtr own = customSource();
    const BookSourceReaderPtr selected = bookSourceReader();
    const BookSourcePtr selectedSource = selected->source();
    record.setId(containerBook ? containerBook->id() : QString());
    record.setSource(own ? own->source() : QString());
    record.setSourceId(own ? own->sourceId() : QString());
    record.setSourceInfo(selectedSource ? selectedSource->source() : QString());
    const ReaderChapterPtr chapter = selected->currentChapter();
    record.setChapter(chapter ? chapter->title() : QString());
    record.setUrl(chapter ? chapter->url() : QString());
    record.setChapterIndex(selected->chapterIndex());
    return record;
}

// The calls from here on go straight to the selected reader, which setBookSourceReader() never
// replaces with null.
bool BookSecondarySourceReader::hasPreviousChapter() const
{
    return bookSourceReader()->hasPreviousChapter();
}

bool BookSecondarySourceReader::hasNextChapter() const
{
    return bookSourceReader()->hasNextChapter();
}

ReaderChapterPtr BookSecondarySourceReader::previousChapter()
{
    return bookSourceReader()->previousChapter();
}

ReaderChapterPtr BookSecondarySourceReader::currentChapter() const
{
    return bookSourceReader()->currentChapter();
}

ReaderChapterPtr BookSecondarySourceReader::nextChapter()
{
    return bookSourceReader()->nextChapter();
}

QList<ReaderChapterPtr> BookSecondarySourceReader::chapters() const
{
    return bookSourceReader()->chapters();
}

qint64 BookSecondarySourceReader::chapterIndex() const
{
    return bookSourceReader()->chapterIndex();
}

void BookSecondarySourceReader::loadReaderChapter(const ReaderChapterPtr &chapter, bool force)
{
    bookSourceReader()->loadReaderChapter(chapter, force);
}

void BookSecondarySourceReader::loadReaderChapterList(bool force)
{
    // Without site readers the list a forced load asks for is the source list.
    if (force && bookSourceReaders().isEmpty()) {
        reloadSecondaryBookSources();
        return;
    }
    bookSourceReader()->loadReaderChapterList(force);
}

void BookSecondarySourceReader::reloadChapterList()
{
    if (bookSourceReaders().isEmpty()) {
        reloadSecondaryBookSources();
        return;
    }
    bookSourceReader()->reloadChapterList();
}

bool BookSecondarySourceReader::chapterListFailed() const
{
    // With no readers listed, the state reported is the source list's: failed as answered, empty
    // once it answers without failure, and under way per isSourceListLoading().
    return bookSourceReaders().isEmpty() ? m_sourceListFailed
                                         : bookSourceReader()->chapterListFailed();
}

bool BookSecondarySourceReader::chapterListEmpty() const
{
    return bookSourceReaders().isEmpty() ? m_sourceListAnswered && !m_sourceListFailed
                                         : bookSourceReader()->chapterListEmpty();
}

bool BookSecondarySourceReader::isChapterListUnderWay() const
{
    return bookSourceReaders().isEmpty() ? isSourceListLoading()
                                         : bookSourceReader()->isChapterListUnderWay();
}

void BookSecondarySourceReader::requestChapter(qint64 index)
{
    bookSourceReader()->requestChapter(index);
}

// Two containers are equal only when both have a book and the ids match; any other kind of reader
// is never equal.
bool BookSecondarySourceReader::equals(const BookSourceReader *other) const
{
    const auto *container = dynamic_cast<const BookSecondarySourceReader *>(other);
    if (!container)
        return false;
    const BookPtr mine = book();
    const BookPtr theirs = container->book();
    return mine && theirs && mine->id() == theirs->id();
}

void BookSecondarySourceReader::noticeSecondaryBookSourcesWillLoading()
{
    post(SecondaryBookSourcesWillLoadingNotification);
}

void BookSecondarySourceReader::noticeSecondaryBookSourcesDidLoaded()
{
    post(SecondaryBookSourcesDidLoadedNotification);
}

void BookSecondarySourceReader::noticeSecondaryBookSourcesDidChanged()
{
    post(SecondaryBookSourceDidChangedNotification);
}

QString BookSecondarySourceReader::description() const
{
    // The address is printed in hex, giving something like <BookSecondarySourceReader: 0x1f40>.
    return QStringLiteral("<%1: 0x%2>")
        .arg(className())
        .arg(quintptr(static_cast<const void *>(this)), 0, 16);
}

// Site readers may name their source in their description; any other reader gets a generic label
// with its address.
QString BookSecondarySourceReader::describe(const BookSourceReader *reader)
{
    if (const auto *site = dynamic_cast<const AbstractBookSourceReader *>(reader))
        return site->description();
    if (const auto *container = dynamic_cast<const BookSecondarySourceReader *>(reader))
        return container->description();
    return QStringLiteral("<BookSourceReader: 0x%1>")
        .arg(quintptr(static_cast<const void *>(reader)), 0, 16);
}

// This returns the selected reader as a plain pointer and keeps no ownership of it.
const BookSourceReader *BookSecondarySourceReader::chapterReader() const
{
    return bookSourceReader().get();
}

std::shared_ptr<BookSecondarySourceReader>
BookSecondarySourceReader::secondarySourceContainer() const
{
    // weak_from_this() on const this gives a const pointer, null when no shared_ptr owns the
    // container; the cast drops the const.
    return std::const_pointer_cast<BookSecondarySourceReader>(weak_from_this().lock());
}

void BookSecondarySourceReader::post(const QString &name)
{
    // Every notice names this container as its sender, not the selected site reader.
    ReaderNotices::post(name, this);
}
