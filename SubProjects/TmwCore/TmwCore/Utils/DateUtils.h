#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The relative-time rules count in minutes; kMinute doubles as seconds per minute
// and minutes per hour.
inline constexpr qint64 kMinute = 60;
inline constexpr qint64 kDay = kMinute * 24;
inline constexpr qint64 kWeek = kDay * 7;
inline constexpr qint64 kMonth = kDay * 31;
inline constexpr qint64 kYear = kDay * 365;

// Dates as text: the machine time stamp stored with reading positions and sent by
// the book service ("yyyy-MM-ddTHH:mm:ss.SSSZ", always UTC, C locale, Gregorian),
// and the localised relative ages ("Yesterday", "5 minutes ago", "5m") shown to the
// user. Texts come from id-based translations; a missing id reads as the id.
class DateUtils final
{
public:
    using Clock = std::function<QDateTime()>;

    DateUtils() = delete;

    // The present moment as every relative age and visualTime() see it; tests set
    // their own clock (an empty clock restores the system one). Thread-safe.
    static QDateTime now();
    static void setClock(Clock clock);

    // The time stamp of the date (in UTC); empty for an invalid date.
    static QString visualTime(const QDateTime &date);
    // The time stamp of now().
    static QString visualTime();
    // Reads a time stamp written by visualTime() or the service; nothing for any
    // other layout or an impossible date.
    static std::optional<QDateTime> parseVisualTime(const QString &text);
    // The timeAgo() of a time stamp; empty for an empty or unreadable text.
    static QString formatVisualTime(const QString &text);
    static QString formatVisualTime(const QString &text, const QDateTime &now);

    // Long relative age ("Just now", "5 minutes ago", "Yesterday", ...). A future
    // date is described like a past date equally far away; invalid dates give "".
    static QString timeAgo(const QDateTime &date);
    static QString timeAgo(const QDateTime &date, const QDateTime &now);
    // Short relative age ("0s", "5m", "2h", "3d", "2w", "1mo", "2yr").
    static QString timeAgoSimple(const QDateTime &date);
    static QString timeAgoSimple(const QDateTime &date, const QDateTime &now);

    // Fills a counted template such as "%%d %@minutes ago": "%@" takes the plural
    // marker, "%%" becomes "%", the key is translated and its "%d" replaced by the
    // value. The language defaults to preferredLanguage().
    static QString stringFromFormat(const QString &format, qint64 value);
    static QString stringFromFormat(const QString &format, qint64 value, const QString &language);

    // The plural marker ("", "_" or "__") that lets a Russian table keep three
    // forms of each counted text; empty for every language but exactly "ru".
    static QString getLocaleFormatUnderscoresWithValue(double value);
    static QString getLocaleFormatUnderscoresWithValue(double value, const QString &language);

    // The user's first preferred UI language ("" when the list is empty).
    static QString preferredLanguage();
    // The translation of an id (the id itself when none is installed).
    static QString NSDateTimeAgoLocalizedStrings(const QString &key);
};
