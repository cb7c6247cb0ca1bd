#pragma once

#include <QtGlobal>

// A range of characters of a text: [start, start + length).
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool operator==(const TextRange &) const = default;
};
