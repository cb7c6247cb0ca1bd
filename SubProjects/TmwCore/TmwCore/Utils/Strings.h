#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

// Text helpers. "Character" means a user-perceived character (an extended grapheme
// cluster): a letter with its combining marks or a composed emoji counts once.
//
// Two escapers with different jobs:
// - encoding() escapes a whole address or address part and keeps the URL syntax
//   characters ("/ : ? & = + ..."), so it must never be used for one outside value;
// - encodeQueryComponent() / encodePathSegment() escape one value completely, so
//   "C++" or "A&B" cannot change the request they are placed in.
class Strings final
{
public:
    Strings() = delete;

    // Percent-escapes every byte (in the given encoding) of characters that are not
    // letters, digits or the reserved and mark characters of RFC 2396 (upper-case
    // hex). Answers the text unchanged when it cannot be written in the encoding.
    static QString encoding(const QString &text,
                            QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // One query value (name or value of "name=value"): only A-Z a-z 0-9 - . _ ~ stay.
    static QString encodeQueryComponent(const QString &value);
    // One path segment: only A-Z a-z 0-9 - . _ ~ stay (a "/" is escaped too). "." and ".."
    // stay as well and would be removed, with the segment before them, when the URL is
    // normalised: refuse such a value first (isDotSegment()).
    static QString encodePathSegment(const QString &segment);
    // True for "." and "..", which cannot stand as one path segment.
    static bool isDotSegment(const QString &segment);

    // A non-empty separator splits at every occurrence, keeping empty pieces; the
    // empty separator gives one text per character.
    static QStringList split(const QString &text, const QString &separator);
    // Removes spaces and tabs (not line breaks) from both ends.
    static QString trim(const QString &text);
    // The number of characters.
    static qint64 length(const QString &text);
    static qint64 size(const QString &text);
    // Characters [start, end); positions outside the text are clamped.
    static QString substring(const QString &text, qint64 start, qint64 end);
    // The text written count times; empty for count <= 0.
    static QString repeat(const QString &text, qint64 count);
    // The characters in opposite order, each character kept whole.
    static QString reverse(const QString &text);
};
