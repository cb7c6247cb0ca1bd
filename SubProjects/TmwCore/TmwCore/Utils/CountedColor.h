#pragma once

#include <TmwCore/Utils/HkColor.h>

// A colour with the number of pixels counted for it.
class CountedColor final
{
public:
    CountedColor(const HkColor &color, qint64 count);

    HkColor color() const { return m_color; }
    qint64 count() const { return m_count; }

    // 1 when this count is smaller than the other's, 0 when equal, −1 when larger:
    // ascending order of compare() puts the largest count first.
    int compare(const CountedColor &other) const;

private:
    HkColor m_color;
    qint64 m_count = 0;
};
