/*
 * Percent-escaping and grapheme-aware text helpers built on Qt. QTextBoundaryFinder's cluster
 * boundaries give split(), length(), substring() and reverse() their idea of a character, so a
 * letter with its combining marks stays whole. encoding() escapes a text's encoded bytes but keeps
 * address syntax; the two component escapers rely on QUrl::toPercentEncoding. The helpers share no
 * state; reverse() goes through split() with an empty separator, and size() through length().
 */
#include <TmwCore/Utils/Strings.h>

#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace {

// RFC 2396: alphanumerics, marks and reserved characters stay in an address.
bool keptInAddress(uchar byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
        || (byte >= '0' && byte <= '9'))
        return true;
    switch (byte) {
    // mark
    case '-':
    case '_':
    case '.':
    case '!':
    case '~':
    case '*':
    case '\'':
    case '(':
    case ')':
    // reserved
    case ';':
    case '/':
    case '?':
    case ':':
    case '@':
    case '&':
    case '=':
    case '+':
    case '$':
    case ',':
        return true;
    default:
        return false;
    }
}

// Offsets (in UTF-16 units) of every character boundary, 0 and size() included.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> bounds;
    // The leading 0 lets piece i be [bounds[i-1], bounds[i]); an empty text yields just {0}, so
    // length() answers 0.
    bounds.append(0);
    if (text.isEmpty())
        return bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // toNextBoundary() answers -1 past the end, which ends the loop; pos > 0 also keeps 0 from
    // being added twice.
    for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary())
        bounds.append(pos);
    // Makes sure the last piece always reaches size().
    if (bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
}

} // namespace

QString Strings::encoding(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    // An encoder that is not valid leaves the text as is, just like a text the encoding cannot
    // hold.
    if (!encoder.isValid())
        return text;
    const QByteArray bytes = encoder.encode(text);
    // Some encoders put '?' in for what they cannot hold without reporting it:
    // only a text that decodes back to itself was really representable.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (encoder.hasError() || QString(decoder.decode(bytes)) != text)
        return text;
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    // Escaping works on the encoded bytes, so one character can become several triples: "é" in
    // UTF-8 is two bytes and gives "%C3%A9".
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (keptInAddress(byte)) {
            out += QLatin1Char(c);
        } else {
            out += u'%';
            // High nibble first, then low: byte 0x20 (a space) gives "%20".
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return out;
}

QString Strings::encodeQueryComponent(const QString &value)
{
    // With no exclude or include lists only letters, digits and - . _ ~ stay, so "A&B" becomes
    // "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString Strings::encodePathSegment(const QString &segment)
{
    // A "/" becomes "%2F", so one segment cannot add path levels.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

bool Strings::isDotSegment(const QString &segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}

QStringList Strings::split(const QString &text, const QString &separator)
{
    if (!separator.isEmpty())
        return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    QStringList pieces;
    const QList<qsizetype> bounds = graphemeBoundaries(text);
    // Each neighbouring pair of boundaries marks one character; an empty text has a single bound
    // and gives an empty list.
    for (qsizetype i = 1; i < bounds.size(); ++i)
        pieces.append(text.mid(bounds[i - 1], bounds[i] - bounds[i - 1]));
    return pieces;
}

QString Strings::trim(const QString &text)
{
    const auto isBlank
        = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

qint64 Strings::length(const QString &text)
{
    // Boundaries minus the leading 0: "e" plus a combining accent is two UTF-16 units, bounds {0,
    // 2}, length 1.
    return graphemeBoundaries(text).size() - 1;
}

qint64 Strings::size(const QString &text)
{
    return length(text);
}

QString Strings::substring(const QString &text, qint64 start, qint64 end)
{
    const QList<qsizetype> bounds = graphemeBoundaries(text);
    const qint64 last = bounds.size() - 1;
    const qint64 from = std::clamp<qint64>(start, 0, last);
    // Clamping end to at least from makes an end before start give an empty text: substring("abc",
    // 2, 1) has from 2, to 2, so "".
    const qint64 to = std::clamp<qint64>(end, from, last);
    return text.mid(bounds[from], bounds[to] - bounds[from]);
}

QString Strings::repeat(const QString &text, qint64 count)
{
    // Also keeps a negative count away from QString::repeated().
    if (count <= 0 || text.isEmpty())
        return {};
    return text.repeated(count);
}

QString Strings::reverse(const QString &text)
{
    // Reversing whole clusters keeps combining marks after their base letter and surrogate pairs
    // in order.
    const QStringList pieces = split(text, QString());
    QString out;
    out.reserve(text.size());
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it)
        out += *it;
    return out;
}
