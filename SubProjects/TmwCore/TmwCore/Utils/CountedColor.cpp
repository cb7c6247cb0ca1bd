/*
 * Pairs a colour with its pixel count; compare() ranks larger counts before smaller ones.
 */
#include <TmwCore/Utils/CountedColor.h>

CountedColor::CountedColor(const HkColor &color, qint64 count)
    : m_color(color)
    , m_count(count)
{ }

int CountedColor::compare(const CountedColor &other) const
{
    if (m_count < other.m_count)
        return 1;
    if (m_count == other.m_count)
        return 0;
    return -1;
}
