#pragma once

#include <TmwCore/Models/BookChapter.h>

#include <QString>

#include <memory>

class ReaderChapter;
using ReaderChapterPtr = std::shared_ptr<ReaderChapter>;

// A chapter as a reader holds it: the wrapped chapter model (title, address, text,
// loaded state) plus its position in the reader's list and two loading flags. It is
// what the reader notifications carry under "chapter", what a page is laid out
// from and what the chapter list shows. Made only through create() (or a site
// reader's chapter class), always around a chapter model.
class ReaderChapter
{
protected:
    // Lets subclasses, and only them, reach the public constructor through make_shared.
    struct ConstructionKey
    {
        explicit ConstructionKey() = default;
    };

public:
    ReaderChapter(ConstructionKey, qint64 index, BookChapterPtr chapter,
                  const char *className = "ReaderChapter");
    virtual ~ReaderChapter();
    ReaderChapter(const ReaderChapter &) = delete;
    ReaderChapter &operator=(const ReaderChapter &) = delete;

    static ReaderChapterPtr create(qint64 index, const BookChapterPtr &chapter);

    // Destroyed reader chapters of every class so far (the next destruction logs it).
    static qint64 deinitIndex();

    virtual qint64 index() const;
    virtual void setIndex(qint64 index);
    // A request for the text is outstanding.
    virtual bool isLoading() const;
    virtual void setIsLoading(bool isLoading);
    // The wrapped chapter's text has been loaded.
    virtual bool isLoaded() const;
    // The reader announces the end of this chapter's load (asked for display).
    virtual bool isLoadedNotice() const;
    virtual void setIsLoadedNotice(bool isLoadedNotice);
    // Read from the wrapped chapter on every access; site chapters clean content().
    virtual QString title() const;
    virtual QString content() const;
    virtual QString url() const;
    // The wrapped chapter model.
    virtual BookChapterPtr chapter() const;
    virtual void setChapter(const BookChapterPtr &chapter);

    // Flag steps; each returns the chapter so calls chain.
    ReaderChapter &loading();
    ReaderChapter &loaded();
    // Not loading and not loaded: the next load fetches the text again.
    ReaderChapter &reloading();
    ReaderChapter &notice();
    ReaderChapter &unNotice();

    // Same object, or the wrapped chapters share url or title, or the indexes match.
    virtual bool equals(const ReaderChapter *other) const;
    // "<Class>: (title:<title>,c_size:<characters of content>,url=<url>]"
    virtual QString description() const;

    QString className() const { return QString::fromLatin1(m_className); }

private:
    qint64 m_index = 0;
    bool m_isLoading = false;
    bool m_isLoadedNotice = false;
    BookChapterPtr m_chapter;
    const char *m_className;
};
