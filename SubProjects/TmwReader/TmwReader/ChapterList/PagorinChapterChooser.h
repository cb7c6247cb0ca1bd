#pragma once

#include <TmwCore/Platform/WeakDelegate.h>

#include <functional>
#include <memory>

class PagorinChapterManager;
class PagorinTitleViewControllerDelegate;
class QWidget;

// What the title bar needs of the chapter and source chooser (a popover at the
// chapter-list button): whether it is open, opening and closing it, the open book's
// manager, the delegate its web-page requests go to, and its "did close" report.
class PagorinChapterChooser
{
public:
    virtual ~PagorinChapterChooser() = default;

    virtual bool isOpened() const = 0;
    // Shows the chooser at `anchor`, unless it is open already.
    virtual void showChapterList(QWidget *anchor) = 0;
    // Closes it when it is open; it then reports that it closed.
    virtual void close() = 0;
    virtual void setChapterManager(const std::shared_ptr<PagorinChapterManager> &manager) = 0;
    virtual void setDelegate(const WeakDelegate<PagorinTitleViewControllerDelegate> &delegate) = 0;
    virtual void setDidClose(std::function<void()> handler) = 0;
};
