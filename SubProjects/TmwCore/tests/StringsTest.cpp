/*
 * Checks the text helpers. encoding escapes a string as for a whole address and leaves reserved
 * and unreserved marks alone. The two component encoders also escape every delimiter, so a value
 * stays one query value or one path segment. split, trim, length, substring, repeat and reverse
 * are checked over user-perceived characters, so a combining mark, a surrogate pair or a flag pair
 * counts as one character. Each table-driven test reports its failing input through SCOPED_TRACE.
 */
#include <TmwCore/Utils/Strings.h>

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// One table row: a UTF-8 input and the UTF-8 output expected from it.
struct Row
{
    const char *input;
    const char *output;
};

} // namespace

TEST(Strings, EncodingEscapesLikeAnAddress)
{
    const Row rows[] = {
        {"a b", "a%20b"},
        {"\xe4\xb8\xad\xe6\x96\x87 \xe4\xb9\xa6", "%E4%B8%AD%E6%96%87%20%E4%B9%A6"},
        {"http://x.org/a/b?q=1&r=2+3;s@t$u,v", "http://x.org/a/b?q=1&r=2+3;s@t$u,v"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"100%", "100%25"},
        {"%E4", "%25E4"},
        {"<>\"#{}|\\^[]`", "%3C%3E%22%23%7B%7D%7C%5C%5E%5B%5D%60"},
        {"a\nb\x7f", "a%0Ab%7F"},
        {"\xc3\xa9", "%C3%A9"},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(Strings::encoding(QString::fromUtf8(row.input)), QString::fromUtf8(row.output));
    }
}

TEST(Strings, EncodingInAnotherEncoding)
{
    const QString title = QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87");
    // A text the encoding cannot hold comes back unchanged, not emptied.
    EXPECT_EQ(Strings::encoding(title, QStringConverter::Latin1), title);
    // In Latin-1 the accented letter is a single byte, so it becomes one %E9, while the space
    // becomes %20.
    EXPECT_EQ(Strings::encoding(QString::fromUtf8("caf\xc3\xa9 1"), QStringConverter::Latin1),
              QStringLiteral("caf%E9%201"));
    // A broken surrogate cannot be written in UTF-8 either.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral(" b");
    EXPECT_EQ(Strings::encoding(broken), broken);
}

TEST(Strings, ComponentEncodersEscapeEveryDelimiter)
{
    const Row rows[] = {
        {"C++", "C%2B%2B"},
        {"A&B", "A%26B"},
        {"a b/c?d=e#f", "a%20b%2Fc%3Fd%3De%23f"},
        {"50%", "50%25"},
        {"-._~AZaz09", "-._~AZaz09"},
        {"\xe4\xb8\xad", "%E4%B8%AD"},
        {"http://x.org/1", "http%3A%2F%2Fx.org%2F1"},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        // Both encoders give the same output on every row, including for '+' and '&', which would
        // otherwise read as a space or as a new parameter.
        EXPECT_EQ(Strings::encodeQueryComponent(QString::fromUtf8(row.input)),
                  QString::fromUtf8(row.output));
        EXPECT_EQ(Strings::encodePathSegment(QString::fromUtf8(row.input)),
                  QString::fromUtf8(row.output));
    }
}

TEST(Strings, ComponentEncodersKeepTheRequestShape)
{
    const QString value = QString::fromUtf8("C++ & A=B+\xe4\xb8\xad");
    const QUrl search(QStringLiteral("http://h.test/search?q=")
                      + Strings::encodeQueryComponent(value) + QStringLiteral("&page=2"));
    const QUrlQuery query(search);
    // The encoded value decodes back whole, and the page parameter after it survives as the second
    // of exactly two items.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), value);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(query.queryItems().size(), 2);

    const QUrl chapter(QStringLiteral("http://h.test/chapter/")
                       + Strings::encodePathSegment(QStringLiteral("http://x/1?a=b#c")));
    // Every slash, question mark and hash in the segment is escaped, so the URL gains no path
    // levels, no query and no fragment.
    EXPECT_EQ(chapter.path(QUrl::FullyEncoded),
              QStringLiteral("/chapter/http%3A%2F%2Fx%2F1%3Fa%3Db%23c"));
    EXPECT_FALSE(chapter.hasQuery());
    EXPECT_FALSE(chapter.hasFragment());
}

TEST(Strings, Split)
{
    using L = QStringList;
    EXPECT_EQ(Strings::split(QStringLiteral("a,,b,"), QStringLiteral(",")), (L {"a", "", "b", ""}));
    EXPECT_EQ(Strings::split(QStringLiteral(",a"), QStringLiteral(",")), (L {"", "a"}));
    EXPECT_EQ(Strings::split(QStringLiteral("abc"), QStringLiteral(",")), (L {"abc"}));
    // A null input yields one empty piece, but when the separator is empty as well it yields no
    // pieces.
    EXPECT_EQ(Strings::split(QString(), QStringLiteral(",")), (L {""}));
    // Matches are taken left to right without overlap: in "---" the first two dashes split the
    // text and the third stays with c.
    EXPECT_EQ(Strings::split(QStringLiteral("a--b---c"), QStringLiteral("--")),
              (L {"a", "b", "-c"}));
    // The empty separator gives whole characters.
    EXPECT_EQ(Strings::split(QString::fromUtf8("e\xcc\x81x\xf0\x9f\x98\x80"), QString()),
              (L {QString::fromUtf8("e\xcc\x81"), "x", QString::fromUtf8("\xf0\x9f\x98\x80")}));
    EXPECT_EQ(Strings::split(QString(), QString()), L {});
}

TEST(Strings, TrimRemovesSpacesAndTabsButNotLineBreaks)
{
    const Row rows[] = {
        {" \tab c\t ", "ab c"},
        {"  ab\n", "ab\n"},
        {"\nab ", "\nab"},
        {"\xc2\xa0"
         "ab\xe3\x80\x80",
         "ab"}, // no-break and ideographic spaces
        {" \t ", ""},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(Strings::trim(QString::fromUtf8(row.input)), QString::fromUtf8(row.output));
    }
}

TEST(Strings, LengthCountsCharacters)
{
    struct LengthRow
    {
        const char *text;
        qint64 length;
    };
    const LengthRow rows[] = {
        {"", 0},
        {"abc", 3},
        {"e\xcc\x81", 1}, // e + combining acute
        {"\xf0\x9f\x98\x80", 1}, // surrogate pair
        {"\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5", 1}, // flag: two regional indicators
        {"\xe7\xac\xac\xe4\xb8\x80\xe7\xab\xa0", 3},
        {"a\r\nb", 3},
    };
    for (const LengthRow &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Strings::length(QString::fromUtf8(row.text)), row.length);
        EXPECT_EQ(Strings::size(QString::fromUtf8(row.text)), row.length);
    }
}

TEST(Strings, SubstringByCharacterPositions)
{
    const QString text = QString::fromUtf8("he\xcc\x81llo\xf0\x9f\x98\x80");
    // The text has six characters: h, e with its accent, l, l, o and the emoji. The range includes
    // its start and excludes its end, so 1 to 3 gives the accented e and one l.
    EXPECT_EQ(Strings::substring(text, 1, 3), QString::fromUtf8("e\xcc\x81l"));
    EXPECT_EQ(Strings::substring(text, 5, 6), QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(Strings::substring(text, 0, 6), text);
    EXPECT_EQ(Strings::substring(text, 2, 2), QString());
    // Broken ranges are clamped, never read outside the text.
    EXPECT_EQ(Strings::substring(text, 4, 99), QString::fromUtf8("o\xf0\x9f\x98\x80"));
    EXPECT_EQ(Strings::substring(text, -3, 1), QStringLiteral("h"));
    // A start after the end gives an empty string.
    EXPECT_EQ(Strings::substring(text, 3, 1), QString());
}

TEST(Strings, RepeatAndReverse)
{
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), 1), QStringLiteral("ab"));
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), 0), QString());
    // Any count of zero or below gives an empty string.
    EXPECT_EQ(Strings::repeat(QStringLiteral("ab"), -2), QString());

    EXPECT_EQ(Strings::reverse(QString()), QString());
    EXPECT_EQ(Strings::reverse(QStringLiteral("abc")), QStringLiteral("cba"));
    // Reversal keeps the parts of each character in order, so the combining accent stays after its
    // e.
    EXPECT_EQ(Strings::reverse(QString::fromUtf8("ae\xcc\x81\xf0\x9f\x98\x80")),
              QString::fromUtf8("\xf0\x9f\x98\x80"
                                "e\xcc\x81"
                                "a"));
}
