/*
 * Keeps a text beside a list of formatted runs in start order that cover it, through appending and
 * removing. The constructor makes one run for non-empty text. append() shifts the other string's
 * runs by the current length. remove() trims and shifts the runs around the removed range.
 */
#include <TmwCore/Platform/AttributedString.h>

#include <algorithm>

AttributedString::AttributedString(const QString &text, const QTextCharFormat &charFormat,
                                   const QTextBlockFormat &blockFormat)
    : m_text(text)
{
    if (!text.isEmpty())
        m_runs.append(Run {0, text.size(), charFormat, blockFormat});
}

const AttributedString::Run *AttributedString::runAt(qsizetype position) const
{
    if (m_runs.isEmpty())
        return nullptr;
    // Runs are few (usually one): a binary search on their starts.
    const auto it = std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
                                     [](qsizetype pos, const Run &run) { return pos < run.start; });
    // upper_bound finds the first run starting after the position, and the run before it holds the
    // character; with starts 0 and 5, position 7 gives the run at 5.
    return it == m_runs.cbegin() ? &m_runs.first() : &*(it - 1);
}

void AttributedString::append(const AttributedString &other)
{
    const qsizetype offset = m_text.size();
    m_text += other.m_text;
    for (Run run : other.m_runs) {
        run.start += offset;
        m_runs.append(std::move(run));
    }
}

void AttributedString::remove(qsizetype start, qsizetype length)
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - start);
    if (length == 0)
        return;
    const qsizetype end = start + length;
    m_text.remove(start, length);
    QList<Run> kept;
    kept.reserve(m_runs.size());
    for (Run run : std::as_const(m_runs)) {
        const qsizetype runEnd = run.start + run.length;
        // What is left of the run before and after the removed range, joined.
        const qsizetype before = std::max<qsizetype>(0, std::min(runEnd, start) - run.start);
        const qsizetype after = std::max<qsizetype>(0, runEnd - std::max(run.start, end));
        if (before + after == 0)
            continue;
        // Example: runs [0,10) and [10,20), removing [8,13): the first run keeps 8 characters at
        // start 0; the second keeps 7 and moves to max(8, 10-5) = 8.
        run.start = run.start < start ? run.start : std::max(start, run.start - length);
        run.length = before + after;
        kept.append(std::move(run));
    }
    m_runs = std::move(kept);
}
