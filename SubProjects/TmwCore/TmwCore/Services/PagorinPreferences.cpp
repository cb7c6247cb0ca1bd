/*
 * Wraps one QSettings store for the reader's page-layout values. Each getter names its key and
 * default and goes through boolValue or intValue, which return the default only when the key is
 * absent and otherwise convert the stored variant by its type; text goes through the local parsers
 * textToBool and textToInt. Setters write the typed value straight back, and synchronize flushes.
 */
#include <TmwCore/Services/PagorinPreferences.h>

#include <QSettings>
#include <QVariant>

#include <limits>

namespace {

const QString kAutoLayoutPageSupported = QStringLiteral("autoLayoutPageSupported");
const QString kSinglePageMaxWidth = QStringLiteral("singlePageMaxWidth");
const QString kPageSpaceWidth = QStringLiteral("pageSpaceWidth");

// Skips leading white space, one sign and leading zeros, as the store's text
// readings do; answers the index of the first significant character.
qsizetype significantStart(const QString &text, bool *negative)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    *negative = false;
    // A sign is read once: " -12" leaves i at 2 with negative set.
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        *negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    return i;
}

// Text reads as true when its first significant character is Y, T or a digit 1-9.
bool textToBool(const QString &text)
{
    bool negative = false;
    qsizetype i = significantStart(text, &negative);
    // Zeros are skipped here: "007" and "1" read true, "000" and "" read false, and the sign does
    // not matter, so "-1" is true too.
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i).toUpper();
    return c == QLatin1Char('Y') || c == QLatin1Char('T')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

// The leading decimal number of the text, saturating; 0 when there is none.
qint64 textToInt(const QString &text)
{
    bool negative = false;
    qsizetype i = significantStart(text, &negative);
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool saturated = false;
    // QChar::isDigit also accepts non-ASCII digits; the code-point test keeps only 0-9, and the
    // first other character ends the number: " -42px" gives -42.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tests value * 10 + digit > max without overflowing; a longer number such as twenty nines
        // stops here and answers the limit of its sign.
        if (value > (max - digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 + digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<qint64>::min() : max;
    return negative ? -value : value;
}

bool isNumber(const QVariant &value)
{
    // Bool is not listed, so callers handle it first.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

PagorinPreferences &PagorinPreferences::instance()
{
    static PagorinPreferences shared;
    return shared;
}

PagorinPreferences::PagorinPreferences()
    : m_userDefault(
        std::make_unique<QSettings>(QStringLiteral("Tomewick"), QStringLiteral("Tomewick")))
{ }

PagorinPreferences::~PagorinPreferences() = default;

QSettings &PagorinPreferences::userDefault() const
{
    return *m_userDefault;
}

bool PagorinPreferences::autoLayoutPageSupported() const
{
    return boolValue(kAutoLayoutPageSupported, true);
}

void PagorinPreferences::setAutoLayoutPageSupported(bool supported)
{
    setBoolValue(kAutoLayoutPageSupported, supported);
}

qint64 PagorinPreferences::singlePageMaxWidth() const
{
    return intValue(kSinglePageMaxWidth, 800);
}

void PagorinPreferences::setSinglePageMaxWidth(qint64 width)
{
    setIntValue(kSinglePageMaxWidth, width);
}

qint64 PagorinPreferences::pageSpaceWidth() const
{
    return intValue(kPageSpaceWidth, 50);
}

void PagorinPreferences::setPageSpaceWidth(qint64 width)
{
    setIntValue(kPageSpaceWidth, width);
}

void PagorinPreferences::synchronize()
{
    m_userDefault->sync();
}

bool PagorinPreferences::boolValue(const QString &key, bool defaultValue) const
{
    if (!m_userDefault->contains(key))
        return defaultValue;
    const QVariant value = m_userDefault->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any non-zero number is true, so 0.5 reads true.
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString)
        return textToBool(value.toString());
    return false;
}

void PagorinPreferences::setBoolValue(const QString &key, bool value)
{
    m_userDefault->setValue(key, value);
}

qint64 PagorinPreferences::intValue(const QString &key, qint64 defaultValue) const
{
    if (!m_userDefault->contains(key))
        return defaultValue;
    const QVariant value = m_userDefault->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // NaN is the only value unequal to itself and reads as 0.
        if (!(d == d))
            return 0;
        // 9.2e18 is just below 2^63, so the cast below stays in range and anything beyond
        // saturates; inside, the cast drops the fraction: 3.9 gives 3 and -3.9 gives -3.
        if (d >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    if (isNumber(value))
        return value.toLongLong();
    // Text such as "800" or "800px" reads as 800.
    if (value.typeId() == QMetaType::QString)
        return textToInt(value.toString());
    return 0;
}

void PagorinPreferences::setIntValue(const QString &key, qint64 value)
{
    m_userDefault->setValue(key, value);
}
