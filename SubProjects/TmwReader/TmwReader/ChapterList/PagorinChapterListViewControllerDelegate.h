#pragma once

// What the chapter list asks of the chooser.
class PagorinChapterListViewControllerDelegate
{
public:
    virtual ~PagorinChapterListViewControllerDelegate() = default;
    // The change-source button was pressed.
    virtual void changeBookSourceFromChapterList() = 0;
};
