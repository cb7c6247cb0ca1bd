#pragma once

#include <TmwCore/Platform/ViewController.h>

class PagorinFooterView;

// Shows the visible page numbers ("第n页") in the footer, or for a while a short message
// in their place.
class PagorinFooterViewController : public ViewController
{
    Q_OBJECT

public:
    PagorinFooterViewController();
    ~PagorinFooterViewController() override;

    PagorinFooterView *footerView();

    // n = pageIndex in one-page mode, 2·pageIndex in two-page mode: the labels read
    // "第(n+1)页" and "第(n+2)页" (the second also in one-page mode, where it is hidden).
    void showFooterPage(bool singlePage, qint64 pageIndex);
    // Empties both labels (no pages of this book on the screen); the mode stays, and so
    // does a message, which tells of the book rather than of its pages.
    void clearFooterPage();
    // Puts the text across the footer in place of the numbers, which keep following the
    // pages underneath; an empty text gives them back.
    void showFooterMessage(const QString &text);
    QString footerMessage();

protected:
    void loadView() override;
};
