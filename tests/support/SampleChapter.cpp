/*
 * Builds reproducible sample chapters. Each generator seeds its own mt19937 and draws paragraphs
 * from a fixed pool of words or phrases until the text reaches the length asked for, so the same
 * length and seed always give the same text. readingText wraps a string in the character and block
 * formats of a reader page.
 */
#include "support/SampleChapter.h"

#include <QStringList>

#include <random>

namespace TmwTest {

namespace {

// The pools are split once on first use and then reused; words that appear more than once in the
// list, such as "the", are drawn more often.
const QStringList &latinWords()
{
    static const QStringList words
        = QStringLiteral(
              "the river kept its own counsel while lanterns swung above the quay and nobody "
              "in the harbour town could say when the ferry would return from the northern "
              "islands where salt was traded for copper and letters travelled slower than rumours "
              "she folded the chart twice before anyone noticed that the coastline had moved "
              "overnight extraordinarily unremarkable misunderstandings accumulated quietly "
              "beside a cartographer's workbench with ink brushes compasses and unfinished maps")
              .split(QLatin1Char(' '));
    return words;
}

const QStringList &cjkPhrases()
{
    static const QStringList phrases
        = QStringLiteral("夜色渐深|河面上起了一层薄雾|老船夫把灯挂在桥头|谁也说不清渡船何时回来|"
                         "她把那张地图折了两次|街角的猫又跑回了屋檐下|远处传来三声钟响|"
                         "风从北边的山口吹下来|信上的字迹已经有些模糊|集市早就散了|"
                         "他数了数口袋里的铜钱|灯油只剩下最后一点|没有人问为什么|"
                         "潮水比往常退得更早|少年从盐滩那边走来|窗外的雨一直没有停")
              .split(QLatin1Char('|'));
    return phrases;
}

// Each phrase mixes CJK with Latin letters, digits or symbols; the one that starts with a
// character outside the basic plane counts two UTF-16 units toward the length.
const QStringList &mixedPhrases()
{
    static const QStringList phrases
        = QStringLiteral("第3章的开头写着 Chapter Three|他用 Wi-Fi 发了一条消息|温度降到了 -12°C|"
                         "书名叫《Salt and Lanterns》|门牌号是 No.42|她说了一句 “see you tomorrow”|"
                         "𠀀字并不常见|价格是 19.99 元")
              .split(QLatin1Char('|'));
    return phrases;
}

// Adds newline-joined paragraphs while the length, in UTF-16 units, is below the target. The
// result is therefore at least `characters` long and can go over by up to one paragraph; a target
// of zero or less gives an empty string.
template<typename MakeParagraph> QString chapter(int characters, MakeParagraph makeParagraph)
{
    QString text;
    while (text.size() < characters) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += makeParagraph();
    }
    return text;
}

} // namespace

AttributedString readingText(const QString &text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(25);
    QTextCharFormat charFormat;
    charFormat.setFont(font);
    charFormat.setProperty(AttributedString::BaselineOffset, 20.0);
    charFormat.setProperty(AttributedString::CursorShape, int(Qt::ArrowCursor));
    QTextBlockFormat blockFormat;
    blockFormat.setTextIndent(10);
    blockFormat.setAlignment(Qt::AlignJustify);
    return AttributedString(text, charFormat, blockFormat);
}

QString latinChapter(int characters, unsigned seed)
{
    std::mt19937 rng(seed);
    const QStringList &words = latinWords();
    return chapter(characters, [&] {
        QString paragraph;
        // A paragraph has 2 to 6 sentences of 6 to 19 words each; for example, rng() % 5 == 0
        // gives 2 sentences.
        const int sentences = 2 + int(rng() % 5);
        for (int s = 0; s < sentences; ++s) {
            const int count = 6 + int(rng() % 14);
            QString sentence;
            for (int w = 0; w < count; ++w) {
                if (w > 0)
                    sentence += QLatin1Char(' ');
                sentence += words.at(int(rng() % words.size()));
            }
            // count is at least 6, so the sentence is never empty and index 0 exists.
            sentence[0] = sentence[0].toUpper();
            if (!paragraph.isEmpty())
                paragraph += QLatin1Char(' ');
            // About one sentence in four ends with the keeper's tag, which follows a no-break
            // space.
            paragraph += sentence
                + (rng() % 4 == 0 ? QStringLiteral(",\u00a0said the keeper.")
                                  : QStringLiteral("."));
        }
        return paragraph;
    });
}

QString cjkChapter(int characters, unsigned seed)
{
    std::mt19937 rng(seed);
    const QStringList &phrases = cjkPhrases();
    return chapter(characters, [&] {
        // Two ideographic spaces open the paragraph; 3 to 14 phrases follow, with commas between
        // them and a full stop after the last.
        QString paragraph = QStringLiteral("\u3000\u3000");
        const int count = 3 + int(rng() % 12);
        for (int p = 0; p < count; ++p) {
            paragraph += phrases.at(int(rng() % phrases.size()));
            paragraph += p + 1 == count ? QStringLiteral("。") : QStringLiteral("，");
        }
        return paragraph;
    });
}

QString mixedChapter(int characters, unsigned seed)
{
    std::mt19937 rng(seed);
    const QStringList &phrases = cjkPhrases();
    const QStringList &mixed = mixedPhrases();
    return chapter(characters, [&] {
        QString paragraph = QStringLiteral("\u3000\u3000");
        const int count = 3 + int(rng() % 10);
        for (int p = 0; p < count; ++p) {
            // About a third of the phrases come from the mixed pool. Each pick draws rng() twice,
            // once for the pool and once for the index, so the same seed gives a different text
            // than cjkChapter does.
            const QStringList &pool = rng() % 3 == 0 ? mixed : phrases;
            paragraph += pool.at(int(rng() % pool.size()));
            paragraph += p + 1 == count ? QStringLiteral("。") : QStringLiteral("，");
        }
        return paragraph;
    });
}

} // namespace TmwTest
