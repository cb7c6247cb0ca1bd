#pragma once

#include <TmwCore/Models/Book.h>

// What the shelf asks of the application: open a book the user chose.
class ShelfWindowDelegate
{
public:
    virtual ~ShelfWindowDelegate() = default;

    // Called on the GUI thread with the book the user opened.
    virtual void readBook(const BookPtr &book) = 0;
};
