/*
 * Builds repeatable chapter titles and bodies from fixed word tables. A string is hashed to a
 * 64-bit seed, the seed starts a small mixing generator, and each draw from the generator picks
 * either a table entry or a count. chapterTitle seeds from the book id and index alone, while
 * chapterText also mixes in the source. As a result, every source shares a chapter's title line
 * but gets its own body.
 */
#include "book-service/SampleText.h"

#include <QStringList>

#include <array>

namespace BookServiceSample {

namespace {

// A pseudo-random stream fixed entirely by its starting state: each next() adds a constant to the
// state and scrambles the sum with xor-shifts and multiplies. All of this arithmetic is on
// std::uint64_t, so equal seeds always give equal sequences.
struct SplitMix
{
    // Set by brace initialisation from the seed. It is the only state, so a copy of a SplitMix
    // repeats the original's future draws.
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uses exactly one draw and reduces it modulo the table size. For example, a draw of 37 with N
    // = 16 gives index 5, which is kSubjects[5], "a stranger in grey".
    template<size_t N> const char *pick(const std::array<const char *, N> &words)
    {
        return words[next() % N];
    }
};

// The word tables are part of the output: reordering, adding or removing an entry changes every
// generated text that draws from that table.
constexpr std::array<const char *, 16> kSubjects {"the ferryman",
                                                  "a tired clerk",
                                                  "the old cartographer",
                                                  "her younger brother",
                                                  "the night watch",
                                                  "a stranger in grey",
                                                  "the harbour cat",
                                                  "the lamplighter",
                                                  "a girl with ink on her hands",
                                                  "the mayor's cousin",
                                                  "the keeper",
                                                  "a travelling tinsmith",
                                                  "the archivist",
                                                  "two fishermen",
                                                  "the widow at the corner",
                                                  "a boy from the salt flats"};
constexpr std::array<const char *, 16> kVerbs {
    "folded",  "counted",  "carried",  "forgot",  "mended",   "traded",   "buried", "read aloud",
    "wrapped", "followed", "answered", "painted", "measured", "returned", "hid",    "noticed"};
constexpr std::array<const char *, 16> kObjects {"a letter sealed with green wax",
                                                 "the last of the lamp oil",
                                                 "a map drawn on sailcloth",
                                                 "three copper coins",
                                                 "the harbour ledger",
                                                 "a jar of river water",
                                                 "a broken compass",
                                                 "the week's bread",
                                                 "an unsigned promise",
                                                 "a bundle of dry reeds",
                                                 "the ferry's bell",
                                                 "a key that fit no door",
                                                 "the tide tables",
                                                 "a photograph of nobody",
                                                 "a pocket of sand",
                                                 "the quiet between two songs"};
constexpr std::array<const char *, 12> kTails {
    "before the fog came in",          "while the river held its breath",
    "as the bells rang for supper",    "without a word to anyone",
    "under the crooked lantern",       "long after the market closed",
    "as if it had always been there",  "in the grey hour before dawn",
    "while the gulls argued overhead", "and nobody asked why",
    "near the drowned steps",          "just as the wind turned"};
constexpr std::array<const char *, 12> kTitleWords {
    "Lanterns",       "Low Water", "The Ledger",  "Salt",  "A Borrowed Coat", "Crossing",
    "The Quiet Bell", "Ink",       "North Stair", "Tides", "The Second Map",  "Embers"};

// Works on a copy and upper-cases only the first QChar, so "the harbour cat hid ..." becomes "The
// harbour cat hid ...". An empty string comes back unchanged.
QString capitalised(QString sentence)
{
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

} // namespace

// Folds in the UTF-16 code units one at a time, so the seed changes with each character and with
// its position.
std::uint64_t seedOf(const QString &text)
{
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ULL;
    }
    return hash;
}

QString chapterTitle(const QString &bookId, int index)
{
    // The seed depends on the book id and the zero-based index only, never the source. Index 3
    // always gives "Chapter 4: " followed by the same title word for that book.
    SplitMix rng {seedOf(bookId) + static_cast<std::uint64_t>(index) * 7919};
    return QStringLiteral("Chapter %1: %2")
        .arg(index + 1)
        .arg(QLatin1String(rng.pick(kTitleWords)));
}

QString chapterText(const QString &bookId, const QString &source, int index)
{
    // The '/' keeps the book id and the source apart in the hashed string, and the index is added
    // to the resulting seed.
    SplitMix rng {seedOf(bookId + QLatin1Char('/') + source) + static_cast<std::uint64_t>(index)};
    QStringList paragraphs;
    // The first line comes from chapterTitle's own generator, so it matches chapterTitle exactly
    // and does not use up any draws from rng.
    paragraphs << chapterTitle(bookId, index);
    // Gives six to ten paragraphs (6 + 0..4), each with three to six sentences (3 + 0..3). All of
    // these counts come from the same stream as the words, so adding or removing any draw shifts
    // all text after it.
    const int paragraphCount = 6 + static_cast<int>(rng.next() % 5);
    for (int p = 0; p < paragraphCount; ++p) {
        QStringList sentences;
        const int sentenceCount = 3 + static_cast<int>(rng.next() % 4);
        for (int s = 0; s < sentenceCount; ++s) {
            sentences << capitalised(
                QStringLiteral("%1 %2 %3 %4.")
                    .arg(QLatin1String(rng.pick(kSubjects)), QLatin1String(rng.pick(kVerbs)),
                         QLatin1String(rng.pick(kObjects)), QLatin1String(rng.pick(kTails))));
        }
        paragraphs << sentences.join(QLatin1Char(' '));
    }
    // Sentences are joined by spaces and paragraphs by newlines, with the title as the first line
    // and no trailing newline.
    return paragraphs.join(QLatin1Char('\n'));
}

} // namespace BookServiceSample
