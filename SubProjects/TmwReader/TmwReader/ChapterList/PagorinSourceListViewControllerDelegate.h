#pragma once

#include <TmwReader/Source/BookSourceReader.h>

// What the source list asks of the chooser.
class PagorinSourceListViewControllerDelegate
{
public:
    virtual ~PagorinSourceListViewControllerDelegate() = default;
    // The row of `reader` was double-clicked.
    virtual void sourceSelected(const BookSourceReaderPtr &reader) = 0;
};
