#pragma once

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// Text with formatting over ranges of it: what the text storage holds and the text
// layout manager lays out. Character formats carry the font (and the two properties
// below); the block format of a paragraph's first character is that paragraph's
// style (first-line indent as textIndent(), alignment).
class AttributedString
{
public:
    // Properties of QTextCharFormat that Qt has no own key for.
    enum Property : int {
        // Pixels a line's glyphs sit above its baseline; the line grows by as much.
        BaselineOffset = QTextFormat::UserProperty + 1,
        // The mouse cursor over the text, as an int of Qt::CursorShape.
        CursorShape = QTextFormat::UserProperty + 2,
    };

    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
    };

    AttributedString() = default;
    // The whole text with one set of formats.
    AttributedString(const QString &text, const QTextCharFormat &charFormat,
                     const QTextBlockFormat &blockFormat = {});

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    // Runs in text order, covering the text without gaps.
    const QList<Run> &runs() const { return m_runs; }
    // The run holding the character (the last run for the end of the text); null when empty.
    const Run *runAt(qsizetype position) const;

    void append(const AttributedString &other);
    // Removes characters [start, start + length), clamped to the text.
    void remove(qsizetype start, qsizetype length);

private:
    QString m_text;
    QList<Run> m_runs;
};
