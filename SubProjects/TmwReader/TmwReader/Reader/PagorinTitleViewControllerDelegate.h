#pragma once

#include <memory>

class BookSourceReader;

// What the title bar and its chooser ask of the reader screen.
class PagorinTitleViewControllerDelegate
{
public:
    virtual ~PagorinTitleViewControllerDelegate() = default;
    // Opens a web-page source in the default browser.
    virtual void openHtmlPagorinSource(const std::shared_ptr<BookSourceReader> &reader) = 0;
    // Reloads the chapter on screen.
    virtual void refreshChapter() = 0;
};
