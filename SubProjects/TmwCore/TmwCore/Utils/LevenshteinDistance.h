#pragma once

#include <QString>

// Edit distance between two texts: the least number of single UTF-16 unit
// insertions, deletions and substitutions (each costing 1) that turn the first
// text into the second. No normalisation, no case folding. Used to find the
// chapter whose title is nearest to a wanted one.
class LevenshteinDistance final
{
public:
    LevenshteinDistance() = delete;

    static qint64 compute(const QString &first, const QString &compare);
};
