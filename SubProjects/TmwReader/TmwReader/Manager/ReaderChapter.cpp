/*
 * Each accessor reads through to the wrapped chapter model on every call and gives an empty string
 * when there is none; the flag steps set the loading and notice flags and return the chapter so
 * calls chain. equals() tries identity, then url, then title, then index. Every destruction bumps
 * one shared counter and logs under the instance's own class name.
 */
#include <TmwReader/Manager/ReaderChapter.h>

#include <TmwCore/Utils/DeinitCounter.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/Strings.h>

namespace {

// Counts the destroyed reader chapters of every class.
constinit DeinitCounter deinits("ReaderChapter", DeinitCounter::Separator::Equals);

} // namespace

// m_className keeps the pointer, not a copy of the text, and className() reads it on every call
// (the destructor's log included), so it must outlive the chapter.
ReaderChapter::ReaderChapter(ConstructionKey, qint64 index, BookChapterPtr chapter,
                             const char *className)
    : m_index(index)
    , m_chapter(std::move(chapter))
    , m_className(className)
{ }

ReaderChapter::~ReaderChapter()
{
    // Subclass chapters log under their own name while sharing this one counter.
    TMW_LOG_DEINIT(deinits, className());
}

ReaderChapterPtr ReaderChapter::create(qint64 index, const BookChapterPtr &chapter)
{
    // Always the base class with its default class name.
    return std::make_shared<ReaderChapter>(ConstructionKey(), index, chapter);
}

qint64 ReaderChapter::deinitIndex()
{
    return deinits.value();
}

qint64 ReaderChapter::index() const
{
    return m_index;
}

void ReaderChapter::setIndex(qint64 index)
{
    m_index = index;
}

bool ReaderChapter::isLoading() const
{
    return m_isLoading;
}

void ReaderChapter::setIsLoading(bool isLoading)
{
    m_isLoading = isLoading;
}

bool ReaderChapter::isLoaded() const
{
    // Loaded state lives in the model, not in a flag here: loaded() only clears the loading flag,
    // and a chapter without a model is never loaded.
    return m_chapter && m_chapter->contentLoaded();
}

bool ReaderChapter::isLoadedNotice() const
{
    return m_isLoadedNotice;
}

void ReaderChapter::setIsLoadedNotice(bool isLoadedNotice)
{
    m_isLoadedNotice = isLoadedNotice;
}

QString ReaderChapter::title() const
{
    return m_chapter ? m_chapter->title() : QString();
}

QString ReaderChapter::content() const
{
    return m_chapter ? m_chapter->content() : QString();
}

QString ReaderChapter::url() const
{
    return m_chapter ? m_chapter->url() : QString();
}

BookChapterPtr ReaderChapter::chapter() const
{
    return m_chapter;
}

void ReaderChapter::setChapter(const BookChapterPtr &chapter)
{
    m_chapter = chapter;
}

ReaderChapter &ReaderChapter::loading()
{
    setIsLoading(true);
    return *this;
}

ReaderChapter &ReaderChapter::loaded()
{
    setIsLoading(false);
    return *this;
}

ReaderChapter &ReaderChapter::reloading()
{
    setIsLoading(false);
    // Clearing the model's flag is what turns isLoaded() false and makes the next load fetch the
    // text again.
    if (m_chapter)
        m_chapter->setContentLoaded(false);
    return *this;
}

ReaderChapter &ReaderChapter::notice()
{
    setIsLoadedNotice(true);
    return *this;
}

ReaderChapter &ReaderChapter::unNotice()
{
    setIsLoadedNotice(false);
    return *this;
}

bool ReaderChapter::equals(const ReaderChapter *other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    const BookChapterPtr mine = m_chapter;
    const BookChapterPtr theirs = other->m_chapter;
    // Url and title are compared only when both chapters wrap a model.
    if (mine && theirs) {
        if (mine->url() == theirs->url())
            return true;
        if (mine->title() == theirs->title())
            return true;
    }
    // Fallback: chapters at indexes 3 and 3 with different urls and titles are equal; without
    // models only the indexes decide.
    return index() == other->index();
}

QString ReaderChapter::description() const
{
    return className() + QStringLiteral(": (title:") + title() + QStringLiteral(",c_size:")
        + QString::number(Strings::length(content())) + QStringLiteral(",url=") + url()
        + QStringLiteral("]");
}
