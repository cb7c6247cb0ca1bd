#pragma once

class QString;

// What the title bar and its chooser ask of the reader screen.
class PagorinTitleViewControllerDelegate
{
public:
    virtual ~PagorinTitleViewControllerDelegate() = default;
    // Opens the link of a source read as a web page (not in the reader) in the browser.
    virtual void openHtmlPagorinSource(const QString &url) = 0;
    // Reloads the chapter on screen.
    virtual void refreshChapter() = 0;
};
