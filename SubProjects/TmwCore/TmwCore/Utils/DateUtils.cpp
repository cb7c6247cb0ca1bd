/*
 * Writes and reads the UTC time stamp, and turns the distance between a date and now() into
 * relative text. now() reads an optional injected clock under a mutex, so tests and callers see
 * one shared present. timeAgo() and timeAgoSimple() choose a bucket from whole seconds and
 * minutes. stringFromFormat() then builds a translation id from a template and the Russian plural
 * marker, translates it through qtTrId, and puts the count in last. Translated text is only passed
 * through substitute(), never through a printf-style call.
 */
#include <TmwCore/Utils/DateUtils.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Function-local statics are built on first use, thread-safely by the language, so now() works
// even during static initialisation.
std::mutex &clockMutex()
{
    static std::mutex mutex;
    return mutex;
}

DateUtils::Clock &clockSlot()
{
    static DateUtils::Clock clock;
    return clock;
}

qint64 ageInSeconds(const QDateTime &date, const QDateTime &now)
{
    const qint64 ms = date.msecsTo(now);
    // |INT64_MIN| does not fit; such a span is far beyond every row anyway.
    if (ms == std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::max() / 1000;
    // Taking the absolute value makes future dates read like past ones; integer division drops the
    // rest, so 1999 ms counts as 1 s.
    return (ms < 0 ? -ms : ms) / 1000;
}

// Replaces each "%<placeholder>" with the replacement and each "%%" with "%"; any
// other "%" sequence stays as it stands. Used both to build the key of a counted
// template ("%@" takes the marker) and to fill a translation's count ("%d"):
// translations are outside text, so they are never handed to a printf-style formatter.
QString substitute(const QString &text, QChar placeholder, const QString &replacement)
{
    QString out;
    out.reserve(text.size() + replacement.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A "%" at the very end has no following character and is copied unchanged.
        if (c == u'%' && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == placeholder || next == u'%') {
                if (next == u'%')
                    out += u'%';
                else
                    out += replacement;
                // Skips the consumed character, so "%%d" becomes "%d" in this pass and is not read
                // again as a placeholder.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString keyFromTemplate(const QString &format, const QString &marker)
{
    return substitute(format, u'@', marker);
}

QString fillCount(const QString &text, qint64 value)
{
    return substitute(text, u'd', QString::number(value));
}

} // namespace

QDateTime DateUtils::now()
{
    // The clock is copied under the lock and called outside it, so a clock that itself calls now()
    // or setClock() cannot deadlock on the non-recursive mutex.
    Clock clock;
    {
        std::lock_guard lock(clockMutex());
        clock = clockSlot();
    }
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

void DateUtils::setClock(Clock clock)
{
    std::lock_guard lock(clockMutex());
    clockSlot() = std::move(clock);
}

QString DateUtils::visualTime(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // Built from the Gregorian fields in ASCII digits: the user's locale or calendar
    // must never reach a stored time stamp.
    const QDateTime utc = date.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), t.msec());
}

QString DateUtils::visualTime()
{
    return visualTime(now());
}

std::optional<QDateTime> DateUtils::parseVisualTime(const QString &text)
{
    // Compiled once; anchored at both ends, so any extra text fails. Only digit counts are checked
    // here: month 13 or hour 25 match and are then rejected by isValid().
    static const QRegularExpression layout(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\\.([0-9]{3})Z$"));
    const QRegularExpressionMatch match = layout.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int n) { return match.capturedView(n).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6), field(7));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // The trailing Z means UTC.
    return QDateTime(date, time, Qt::UTC);
}

QString DateUtils::formatVisualTime(const QString &text)
{
    return formatVisualTime(text, now());
}

QString DateUtils::formatVisualTime(const QString &text, const QDateTime &now)
{
    if (text.isEmpty())
        return {};
    const std::optional<QDateTime> date = parseVisualTime(text);
    if (!date)
        return {};
    return timeAgo(*date, now);
}

QString DateUtils::timeAgo(const QDateTime &date)
{
    return timeAgo(date, now());
}

QString DateUtils::timeAgo(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    // Buckets, traced: 0–4 s "Just now", 5–59 s seconds, 60–119 s "A minute ago", up to 59 minutes
    // minutes, up to 7199 s "An hour ago", then hours, "Yesterday", days, "Last week", weeks,
    // "Last month" up to 61 days, months, "Last Year", years. Divisions truncate: 70 days is
    // 100800 minutes, 100800 / 44640 = 2, "2 months ago".
    const qint64 s = ageInSeconds(date, now);
    const qint64 m = s / 60;
    if (s <= 4)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("Just now"));
    if (s < kMinute)
        return stringFromFormat(QStringLiteral("%%d %@seconds ago"), s);
    if (s <= 119)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("A minute ago"));
    if (m < kMinute)
        return stringFromFormat(QStringLiteral("%%d %@minutes ago"), m);
    if (s <= 7199)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("An hour ago"));
    if (m < kDay)
        return stringFromFormat(QStringLiteral("%%d %@hours ago"), m / kMinute);
    if (m < 2 * kDay)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("Yesterday"));
    if (m < kWeek)
        return stringFromFormat(QStringLiteral("%%d %@days ago"), m / kDay);
    if (m < 2 * kWeek)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("Last week"));
    if (m < kMonth)
        return stringFromFormat(QStringLiteral("%%d %@weeks ago"), m / kWeek);
    if (m < 61 * kDay)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("Last month"));
    if (m < kYear)
        return stringFromFormat(QStringLiteral("%%d %@months ago"), m / kMonth);
    if (m < 2 * kYear)
        return NSDateTimeAgoLocalizedStrings(QStringLiteral("Last Year"));
    return stringFromFormat(QStringLiteral("%%d %@years ago"), m / kYear);
}

QString DateUtils::timeAgoSimple(const QDateTime &date)
{
    return timeAgoSimple(date, now());
}

QString DateUtils::timeAgoSimple(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 s = ageInSeconds(date, now);
    const qint64 m = s / 60;
    // Here the first bucket has no "just now": 0 s gives "0s". 90 minutes gives 90 / 60 = 1, key
    // "%dh", text "1h".
    if (s < kMinute)
        return stringFromFormat(QStringLiteral("%%d%@s"), s);
    if (m < kMinute)
        return stringFromFormat(QStringLiteral("%%d%@m"), m);
    if (m < kDay)
        return stringFromFormat(QStringLiteral("%%d%@h"), m / kMinute);
    if (m < kWeek)
        return stringFromFormat(QStringLiteral("%%d%@d"), m / kDay);
    if (m < kMonth)
        return stringFromFormat(QStringLiteral("%%d%@w"), m / kWeek);
    if (m < kYear)
        return stringFromFormat(QStringLiteral("%%d%@mo"), m / kMonth);
    return stringFromFormat(QStringLiteral("%%d%@yr"), m / kYear);
}

QString DateUtils::stringFromFormat(const QString &format, qint64 value)
{
    return stringFromFormat(format, value, preferredLanguage());
}

QString DateUtils::stringFromFormat(const QString &format, qint64 value, const QString &language)
{
    // Worked through: "%%d %@minutes ago", value 5, language "ru" gives marker "", id "%d minutes
    // ago"; value 3 gives "_", id "%d _minutes ago". If that id has no translation it is its own
    // text, so the unmarked id is used instead, and fillCount gives "3 minutes ago".
    const QString marker = getLocaleFormatUnderscoresWithValue(double(value), language);
    const QString key = keyFromTemplate(format, marker);
    QString text = NSDateTimeAgoLocalizedStrings(key);
    // A marked key nobody translated would show its underscores: fall back to the
    // bare key, which the base table translates.
    if (!marker.isEmpty() && text == key)
        text = NSDateTimeAgoLocalizedStrings(keyFromTemplate(format, QString()));
    // The count goes in after translation, so a translation may place "%d" anywhere.
    return fillCount(text, value);
}

QString DateUtils::getLocaleFormatUnderscoresWithValue(double value)
{
    return getLocaleFormatUnderscoresWithValue(value, preferredLanguage());
}

QString DateUtils::getLocaleFormatUnderscoresWithValue(double value, const QString &language)
{
    if (language != u"ru" || !std::isfinite(value))
        return {};
    // Fractions are dropped first: 2.7 counts as 2 and gives "_".
    const double floored = std::floor(value);
    // Beyond this the integer conversion would overflow; the last digits no longer matter.
    if (std::fabs(floored) > 9.0e18)
        return {};
    // y is the last digit and xy the last two: 1 and 21 give "__", 3 and 24 give "_", 11–14, 0 and
    // 5–9 give "". The C++ remainder keeps the sign, so negative values fall through to "".
    const qint64 n = qint64(floored);
    const qint64 y = n % 10;
    const qint64 xy = n % 100;
    if (y == 0 || y > 4)
        return {};
    if (xy >= 11 && xy <= 14)
        return {};
    if (y >= 2 && y <= 4 && (xy < 10 || xy > 20))
        return QStringLiteral("_");
    if (y == 1 && xy != 11)
        return QStringLiteral("__");
    return {};
}

QString DateUtils::preferredLanguage()
{
    return QLocale().uiLanguages().value(0);
}

QString DateUtils::NSDateTimeAgoLocalizedStrings(const QString &key)
{
    // No count is passed: it would make Qt look for a plural form that plain
    // translations (the marker scheme) do not have.
    const QByteArray id = key.toUtf8();
    // The UTF-8 bytes live in `id` for the whole call, so the pointer handed to qtTrId stays
    // valid.
    return qtTrId(id.constData());
}
