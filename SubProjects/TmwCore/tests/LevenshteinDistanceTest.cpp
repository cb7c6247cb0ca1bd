/*
 * Tests LevenshteinDistance::compute, the least number of single-unit insertions, deletions and
 * substitutions turning one QString into another, returned as a qint64. Each pair is checked in
 * both orders. Units are UTF-16 code units compared without normalisation, so a character outside
 * the BMP counts as two units.
 */
#include <TmwCore/Utils/LevenshteinDistance.h>

#include <QStringList>

#include <gtest/gtest.h>

TEST(LevenshteinDistance, ClassicPairsInBothOrders)
{
    struct Row
    {
        QString first;
        QString second;
        qint64 distance;
    };
    const QString grinning = QString::fromUtf8("\xf0\x9f\x98\x80"); // D83D DE00
    const QString beaming = QString::fromUtf8("\xf0\x9f\x98\x81"); // D83D DE01
    const QString castle = QString::fromUtf8("\xf0\x9f\x8f\xb0"); // D83C DFF0
    // A combining e plus its accent against precomposed é costs 2: one substitution and one
    // deletion.
    const Row rows[] = {
        {"", "", 0},
        {"", "abcde", 5},
        {"same", "same", 0},
        {"saturday", "sunday", 3},
        {"kitten", "sitting", 3},
        {"flaw", "lawn", 2},
        {"Book", "book", 1},
        {QString::fromUtf8("第一章 开始"), QString::fromUtf8("第二章 开始"), 1},
        // Counted in UTF-16 units: a shared leading surrogate matches.
        {grinning, beaming, 1},
        {grinning, castle, 2},
        {grinning, "a", 2},
        {grinning, "", 2},
        {QStringLiteral("e") + QChar(0x0301), QString(QChar(0x00E9)), 2}, // no normalisation
    };
    for (const Row &row : rows) {
        // The trace shows both strings, so a failing row can be identified.
        SCOPED_TRACE(row.first.toStdString() + " / " + row.second.toStdString());
        EXPECT_EQ(LevenshteinDistance::compute(row.first, row.second), row.distance);
        EXPECT_EQ(LevenshteinDistance::compute(row.second, row.first), row.distance);
    }
}

TEST(LevenshteinDistance, LongTitlesNearestMatch)
{
    const QString wanted = QStringLiteral("Chapter 120: The Long Road Home");
    const QStringList titles = {QStringLiteral("Chapter 12: A Short Rest"),
                                QStringLiteral("Chapter 120 The Long Road Home"),
                                QStringLiteral("Chapter 121: The Long Road Back")};
    qint64 best = -1;
    qsizetype bestIndex = -1;
    // The strict < keeps the earliest title among equal distances.
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const qint64 d = LevenshteinDistance::compute(wanted, titles[i]);
        if (best < 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    EXPECT_EQ(bestIndex, 1);
    EXPECT_EQ(best, 1);
    // 3000 a's against 2000 b's share nothing: 2000 substitutions plus 1000 deletions give 3000.
    EXPECT_EQ(LevenshteinDistance::compute(QString(3000, u'a'), QString(2000, u'b')), 3000);
}
