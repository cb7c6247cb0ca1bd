/*
 * Computes the edit distance with the usual dynamic-programming table, kept as two rolling rows,
 * in O(m·n) time and O(n) memory.
 */
#include <TmwCore/Utils/LevenshteinDistance.h>

#include <algorithm>
#include <vector>

qint64 LevenshteinDistance::compute(const QString &first, const QString &compare)
{
    const qsizetype m = first.size();
    const qsizetype n = compare.size();
    // An empty text needs one insertion for each unit of the other.
    if (m == 0)
        return n;
    if (n == 0)
        return m;

    // Two rows of the (m + 1) x (n + 1) table are enough: row i only reads row i - 1.
    std::vector<qint64> previous(size_t(n) + 1);
    std::vector<qint64> current(size_t(n) + 1);
    for (qsizetype j = 0; j <= n; ++j)
        previous[size_t(j)] = j;
    const QChar *a = first.constData();
    const QChar *b = compare.constData();
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = i;
        const QChar unit = a[i - 1];
        for (qsizetype j = 1; j <= n; ++j) {
            const auto col = size_t(j);
            // A matching unit costs nothing; otherwise the result is one plus the cheapest of
            // deletion, insertion or substitution. "cat" against "cut" gives 1.
            if (unit == b[j - 1])
                current[col] = previous[col - 1];
            else
                current[col]
                    = std::min({previous[col] + 1, current[col - 1] + 1, previous[col - 1] + 1});
        }
        // After the swap, previous holds the row just filled, which is why the result is read from
        // previous.
        std::swap(previous, current);
    }
    return previous[size_t(n)];
}
