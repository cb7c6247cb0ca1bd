#pragma once

#include <TmwCore/Platform/WeakDelegate.h>
#include <TmwReader/Reader/PagorinChapterViewManagerDelegate.h>

#include <memory>

class ViewController;

// What the reader screen needs of a chapter presenter: its controller, loading the
// chapter, and paging through its spreads.
class PagorinChapterViewManager
{
public:
    virtual ~PagorinChapterViewManager() = default;

    virtual PagorinChapterViewManagerDelegate *delegate() const = 0;
    virtual void setDelegate(const WeakDelegate<PagorinChapterViewManagerDelegate> &delegate) = 0;
    // The controller whose view shows the chapter.
    virtual std::shared_ptr<ViewController> viewController() const = 0;
    // Asks the source reader for the chapter's text.
    virtual void loadReaderChapter(bool force = false) = 0;
    // Spreads, and the one on screen (from 0).
    virtual qint64 pageCount() const = 0;
    virtual qint64 pageIndex() const = 0;
    virtual bool isStartPage() const = 0;
    virtual bool isEndPage() const = 0;
    virtual void nextPage() = 0;
    virtual void previousPage() = 0;
    virtual void navigatePage(qint64 page, bool animate) = 0;
};
