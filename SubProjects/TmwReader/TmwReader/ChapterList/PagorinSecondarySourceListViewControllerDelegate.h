#pragma once

#include <TmwReader/Source/BookSourceReader.h>

// What the secondary-source list asks of the chooser.
class PagorinSecondarySourceListViewControllerDelegate
{
public:
    virtual ~PagorinSecondarySourceListViewControllerDelegate() = default;
    // The change-source button was pressed: back to the source list.
    virtual void changeBookSourceFromSecondarySources() = 0;
    // The row of `reader` was double-clicked.
    virtual void secondarySourceSelected(const BookSourceReaderPtr &reader) = 0;
};
