#pragma once

#include <TmwCore/Models/Book.h>

#include <QString>

#include <memory>

// One entry of a book list: a book with the list author's note on it.
class TopicBook
{
public:
    virtual ~TopicBook() = default;

    virtual BookPtr book() const = 0;
    virtual QString comment() const = 0;
};

using TopicBookPtr = std::shared_ptr<TopicBook>;
