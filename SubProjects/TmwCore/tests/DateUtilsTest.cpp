/*
 * Tests the time helpers of DateUtils: relative-age text in long and short form, and the plural
 * marker placed in translation keys for Russian. It also covers filling of format keys, and the
 * UTC visual-time stamp with its strict parser. Two helpers set global state and undo it on scope
 * exit: ClockGuard installs a fixed clock for the overloads that read the current time, and
 * LocalZone swaps the process time zone. A fixed reference instant keeps the expected texts
 * independent of when and where the tests run.
 */
#include <TmwCore/Utils/DateUtils.h>
#include <TmwCore/Utils/Translations.h>

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The half-second part lets the rows below add 400 ms of extra distance without reaching the next
// whole second.
const QDateTime kNow(QDate(2024, 6, 15), QTime(12, 0, 0, 500), Qt::UTC);

// One expected text for each distance in seconds, checked in both directions from the reference
// instant.
struct AgeRow
{
    qint64 seconds;
    const char *text;
};

// Restores the system clock even when an assertion fails.
struct ClockGuard
{
    explicit ClockGuard(const QDateTime &at)
    {
        // The lambda captures the instant by value, so every later read of the clock returns that
        // same moment.
        DateUtils::setClock([at] { return at; });
    }
    // An empty function restores the system clock.
    ~ClockGuard() { DateUtils::setClock({}); }
};

// Switches the process's local time zone for one test.
class LocalZone
{
public:
    // Whether TZ was set is kept apart from its old value, since an unset variable must be unset
    // again rather than restored as empty.
    explicit LocalZone(const char *tz)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        // tzset makes the C library re-read TZ, so local-time conversions use the new zone at
        // once.
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(DateUtils, MinuteConstants)
{
    // The constants count minutes: a day is 24 × 60 = 1440, a week is 7 days, a month 31 days
    // (44640) and a year 365 days (525600).
    EXPECT_EQ(kMinute, 60);
    EXPECT_EQ(kDay, 1440);
    EXPECT_EQ(kWeek, 10080);
    EXPECT_EQ(kMonth, 44640);
    EXPECT_EQ(kYear, 525600);
}

// Both sides of every boundary, in the past and in the future.
TEST(DateUtils, TimeAgoBoundaries)
{
    constexpr qint64 min = 60;
    // Each singular phrase covers its unit up to the next step (60 to 119 seconds reads "A minute
    // ago"), and counts are whole units. From 61 days the month count reads 1, because 61 ÷ 31
    // floors to 1, so "1 months ago" follows "Last month". The last row, 50 × 2 years, reads "100
    // years ago".
    const AgeRow rows[] = {
        {0, "Just now"},
        {4, "Just now"},
        {5, "5 seconds ago"},
        {59, "59 seconds ago"},
        {60, "A minute ago"},
        {119, "A minute ago"},
        {120, "2 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "An hour ago"},
        {7199, "An hour ago"},
        {7200, "2 hours ago"},
        {1439 * min, "23 hours ago"},
        {1440 * min, "Yesterday"},
        {2879 * min, "Yesterday"},
        {2880 * min, "2 days ago"},
        {10079 * min, "6 days ago"},
        {10080 * min, "Last week"},
        {20159 * min, "Last week"},
        {20160 * min, "2 weeks ago"},
        {44639 * min, "4 weeks ago"},
        {44640 * min, "Last month"},
        {87839 * min, "Last month"},
        {87840 * min, "1 months ago"}, // a month counts 31 days
        {525599 * min, "11 months ago"},
        {525600 * min, "Last year"},
        {1051199 * min, "Last year"},
        {1051200 * min, "2 years ago"},
        {1051200 * min * 50, "100 years ago"},
    };
    for (const AgeRow &row : rows) {
        SCOPED_TRACE(row.seconds);
        // A fraction of a second never moves a row: whole seconds are compared.
        const QDateTime past = kNow.addSecs(-row.seconds).addMSecs(-400);
        const QDateTime future = kNow.addSecs(row.seconds).addMSecs(400);
        EXPECT_EQ(DateUtils::timeAgo(past, kNow), QString::fromUtf8(row.text));
        EXPECT_EQ(DateUtils::timeAgo(future, kNow), QString::fromUtf8(row.text));
    }
}

TEST(DateUtils, TimeAgoSimpleBoundaries)
{
    constexpr qint64 min = 60;
    // The short form shows the largest unit reached, floored, with no special word for one unit:
    // 1439 minutes give 23h and 10079 minutes give 6d.
    const AgeRow rows[] = {
        {0, "0s"},
        {4, "4s"},
        {59, "59s"},
        {60, "1m"},
        {3599, "59m"},
        {3600, "1h"},
        {1439 * min, "23h"},
        {1440 * min, "1d"},
        {10079 * min, "6d"},
        {10080 * min, "1w"},
        {44639 * min, "4w"},
        {44640 * min, "1mo"},
        {525599 * min, "11mo"},
        {525600 * min, "1yr"},
    };
    for (const AgeRow &row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(DateUtils::timeAgoSimple(kNow.addSecs(-row.seconds), kNow),
                  QString::fromUtf8(row.text));
        EXPECT_EQ(DateUtils::timeAgoSimple(kNow.addSecs(row.seconds), kNow),
                  QString::fromUtf8(row.text));
    }
}

TEST(DateUtils, InvalidDatesGiveEmptyText)
{
    // Invalid input gives an empty string from all three formatters.
    EXPECT_EQ(DateUtils::timeAgo(QDateTime(), kNow), QString());
    EXPECT_EQ(DateUtils::timeAgoSimple(QDateTime(), kNow), QString());
    EXPECT_EQ(DateUtils::visualTime(QDateTime()), QString());
}

TEST(DateUtils, PluralMarker)
{
    struct Row
    {
        double value;
        const char *marker;
    };
    // For "ru" the marker follows the last digits: 1, 21 and 101 give "__", 2 to 4 (also 22 and
    // 104) give "_", and 0, 5 upward and 11 to 14 at any hundred (111, 112, 114) give none; 2.7 is
    // expected to give "_".
    const Row russian[] = {
        {1, "__"}, {21, "__"}, {101, "__"}, {2, "_"},  {22, "_"}, {104, "_"},
        {4, "_"},  {2.7, "_"}, {0, ""},     {5, ""},   {11, ""},  {12, ""},
        {14, ""},  {20, ""},   {25, ""},    {111, ""}, {112, ""}, {114, ""},
    };
    for (const Row &row : russian) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(DateUtils::getLocaleFormatUnderscoresWithValue(row.value, QStringLiteral("ru")),
                  QString::fromLatin1(row.marker));
    }
    // Only exactly "ru" selects the markers.
    for (const char *language : {"en", "ru-RU", "ru_RU", "uk", ""}) {
        SCOPED_TRACE(language);
        for (const double value : {1.0, 2.0, 21.0, 104.0}) {
            EXPECT_EQ(DateUtils::getLocaleFormatUnderscoresWithValue(value,
                                                                     QString::fromLatin1(language)),
                      QString());
        }
    }
}

TEST(DateUtils, StringFromFormatFillsTheKeyTextually)
{
    // An id nobody translates reads as itself, its "%d" filled.
    EXPECT_EQ(DateUtils::stringFromFormat(QStringLiteral("%%d %@fortnights ago"), 3,
                                          QStringLiteral("en")),
              QStringLiteral("3 fortnights ago"));
    // A marked key without translation falls back to the bare key, never shows "__".
    EXPECT_EQ(DateUtils::stringFromFormat(QStringLiteral("%%d %@fortnights ago"), 1,
                                          QStringLiteral("ru")),
              QStringLiteral("1 fortnights ago"));
    // Placeholders other than "%d" in a template are left as they stand.
    EXPECT_EQ(DateUtils::stringFromFormat(QStringLiteral("%%d%@s %s %x"), 7, QStringLiteral("en")),
              QStringLiteral("7s %s %x"));
    // A value beyond 32 bits is printed in full.
    EXPECT_EQ(
        DateUtils::stringFromFormat(QStringLiteral("%%d%@yr"), 12345678901LL, QStringLiteral("en")),
        QStringLiteral("12345678901yr"));
}

TEST(DateUtils, RussianTableUsesMarkedKeys)
{
    // Installs the Russian tables process-wide; the call with no argument at the end returns to
    // the default, so later tests read English again.
    Translations::installAll(QLocale(QLocale::Russian, QLocale::Russia));
    struct Row
    {
        const char *format;
        qint64 value;
        const char *text;
    };
    // 1 and 21 select the "__" key, 3 selects the "_" key, and 5 and 11 the unmarked one, giving
    // the three Russian word forms.
    const Row rows[] = {
        {"%%d %@minutes ago", 1, "1 минуту назад"},
        {"%%d %@minutes ago", 21, "21 минуту назад"},
        {"%%d %@minutes ago", 3, "3 минуты назад"},
        {"%%d %@minutes ago", 5, "5 минут назад"},
        {"%%d %@minutes ago", 11, "11 минут назад"},
        // A translation is no printf format: "%s" stays, "%%" reads as "%".
        {"%%d%@m", 1, "1 мин %s 100%"},
        // Keys the Russian table lacks read in English.
        {"%%d %@hours ago", 2, "2 hours ago"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(DateUtils::stringFromFormat(QString::fromLatin1(row.format), row.value,
                                              QStringLiteral("ru")),
                  QString::fromUtf8(row.text));
    }
    // timeAgo reads the installed table as well.
    EXPECT_EQ(DateUtils::timeAgo(kNow.addDays(-1), kNow), QStringLiteral("Вчера"));
    Translations::installAll();
    EXPECT_EQ(DateUtils::timeAgo(kNow.addDays(-1), kNow), QStringLiteral("Yesterday"));
}

TEST(DateUtils, VisualTimeIsUtcInTheCLocale)
{
    // A zone east of UTC and a locale with other digits, to show that neither reaches the output.
    const LocalZone zone("JST-9");
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); // other digits
    EXPECT_EQ(DateUtils::visualTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::UTC)),
              QStringLiteral("2024-03-05T07:08:09.010Z"));
    // 09:00 local time in a zone nine hours ahead of UTC is 00:00 UTC.
    EXPECT_EQ(DateUtils::visualTime(QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::LocalTime)),
              QStringLiteral("2024-01-01T00:00:00.000Z"));
    // 01:30 at five hours behind UTC is 06:30 UTC.
    EXPECT_EQ(
        DateUtils::visualTime(QDateTime(QDate(2024, 1, 1), QTime(1, 30), QTimeZone(-5 * 3600))),
        QStringLiteral("2024-01-01T06:30:00.000Z"));
    // The previous default locale is put back for later tests.
    QLocale::setDefault(previous);
}

TEST(DateUtils, ParseVisualTimeReadsUtcAndRejectsOtherLayouts)
{
    // Only the exact layout with three-digit milliseconds and a trailing Z is accepted, and the
    // result is tagged as UTC.
    const std::optional<QDateTime> parsed
        = DateUtils::parseVisualTime(QStringLiteral("2023-12-31T23:59:58.123Z"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 123), Qt::UTC));
    EXPECT_EQ(parsed->timeSpec(), Qt::UTC);

    const char *rejected[] = {
        "",
        "2023-12-31T23:59:58Z", // no milliseconds
        "2023-12-31 23:59:58.123Z", // space for the T
        "2023-12-31T23:59:58.123", // no Z
        "2023-12-31T23:59:58.123+08:00", // a zone offset
        "2023-12-31T23:59:58.12Z", // two-digit milliseconds
        " 2023-12-31T23:59:58.123Z", // padding
        "2023-02-30T10:00:00.000Z", // no such day
        "2023-12-31T24:00:00.000Z", // no such hour
        "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa3-12-31T23:59:58.123Z", // Arabic-Indic digits
        "2023/12/31T23:59:58.123Z",
    };
    for (const char *text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateUtils::parseVisualTime(QString::fromUtf8(text)));
        // formatVisualTime gives empty text for anything parseVisualTime refuses.
        EXPECT_EQ(DateUtils::formatVisualTime(QString::fromUtf8(text), kNow), QString());
    }
}

TEST(DateUtils, FormatVisualTimeRoundTripsIndependentOfTheLocalZone)
{
    // The same UTC stamps must read alike in a zone at UTC, one ahead of it and one behind it with
    // daylight rules.
    for (const char *tz : {"UTC0", "JST-9", "EST5EDT"}) {
        SCOPED_TRACE(tz);
        const LocalZone zone(tz);
        EXPECT_EQ(DateUtils::formatVisualTime(DateUtils::visualTime(kNow), kNow),
                  QStringLiteral("Just now"));
        EXPECT_EQ(DateUtils::formatVisualTime(DateUtils::visualTime(kNow.addSecs(-3 * 3600)), kNow),
                  QStringLiteral("3 hours ago"));
        // The service's stamps end in Z: they are UTC, not local wall-clock time.
        EXPECT_EQ(DateUtils::formatVisualTime(QStringLiteral("2024-06-15T09:00:00.500Z"), kNow),
                  QStringLiteral("3 hours ago"));
    }
}

TEST(DateUtils, InjectedClockDrivesNowAndTheDefaultOverloads)
{
    // Installed for this test only; the guard restores the system clock when it goes out of scope.
    const ClockGuard clock(kNow);
    EXPECT_EQ(DateUtils::now(), kNow);
    // The injected instant, stamped with its milliseconds.
    EXPECT_EQ(DateUtils::visualTime(), QStringLiteral("2024-06-15T12:00:00.500Z"));
    EXPECT_EQ(DateUtils::timeAgo(kNow.addSecs(-90)), QStringLiteral("A minute ago"));
    EXPECT_EQ(DateUtils::timeAgoSimple(kNow.addSecs(-90)), QStringLiteral("1m"));
    // A stamp 25 hours before the injected instant reads "Yesterday".
    EXPECT_EQ(DateUtils::formatVisualTime(QStringLiteral("2024-06-14T11:00:00.000Z")),
              QStringLiteral("Yesterday"));
    EXPECT_EQ(DateUtils::formatVisualTime(QString()), QString());
}

TEST(DateUtils, SystemClockIsUsedWithoutAnInjectedOne)
{
    // Clears any injected clock that an earlier test may have left behind.
    DateUtils::setClock({});
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = DateUtils::now();
    // now is read after before, so with the system clock in use it cannot be earlier.
    EXPECT_GE(now, before);
    // A stamp made and read back straight away is under five seconds old, so it reads "Just now".
    EXPECT_EQ(DateUtils::formatVisualTime(DateUtils::visualTime()), QStringLiteral("Just now"));
}
