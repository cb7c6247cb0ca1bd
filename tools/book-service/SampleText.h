#pragma once

#include <QString>

#include <cstdint>

namespace BookServiceSample {

// Deterministic sample prose: the same seed always gives the same text, so tests
// and benchmarks see stable chapters without storing megabytes of text.
QString chapterTitle(const QString &bookId, int index);
QString chapterText(const QString &bookId, const QString &source, int index);
std::uint64_t seedOf(const QString &text);

} // namespace BookServiceSample
