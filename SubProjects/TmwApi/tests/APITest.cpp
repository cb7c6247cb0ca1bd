/*
 * Tests the API URL builders, host configuration and book downcasts. Hosts come from environment
 * variables that are read once per process, so they are set during static initialization before
 * any test runs. The builders concatenate the configured host and the path exactly as given, and
 * return an empty string for an empty or absent path. A configured host that fails the check falls
 * back to the local service address.
 */
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/APIHosts_p.h>

#include "ApiTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

namespace {

// The hosts are read once per process, so they are configured before main().
const bool kHostsConfigured = [] {
    qputenv("TOMEWICK_API_HOST", "http://api.test");
    qputenv("TOMEWICK_CHAPTER_HOST", "http://chapter.test:81/");
    qputenv("TOMEWICK_STATIC_HOST", "https://static.test");
    qputenv("TOMEWICK_EASOU_HOST", "http://easou.test");
    qputenv("TOMEWICK_LEIDIAN_HOST", "http://leidian.test");
    qputenv("TOMEWICK_SOGOU_HOST", "ftp://not-http.test");
    return true;
}();

} // namespace

TEST(API, BuildersJoinHostAndPathAsGiven)
{
    ASSERT_TRUE(kHostsConfigured);
    struct Case
    {
        QString actual;
        const char *expected;
    };
    const Case cases[] = {
        {API::apiHost(QStringLiteral("/cats")), "http://api.test/cats"},
        {API::apiHost(QStringLiteral("cats")), "http://api.testcats"},
        {API::apiHost(QString()), ""},
        {API::chapterHost(QStringLiteral("/chapter/http%3A%2F%2Fx")),
         "http://chapter.test:81/chapter/http%3A%2F%2Fx"},
        {API::chapterHost(QStringLiteral("http://elsewhere/x")),
         "http://chapter.test:81http://elsewhere/x"},
        {API::chapterHost(std::nullopt), ""},
        {API::imageURL(QStringLiteral("/agent/1.jpg")), "https://static.test/agent/1.jpg"},
        {API::imageURL(QString()), ""},
        {API::imageURL(std::nullopt), ""},
        {API::staticURL(QStringLiteral("/a")), "https://static.test/a"},
        {API::easouHost(QStringLiteral("/e")), "http://easou.test/e"},
        {API::leidianHost(QStringLiteral("/l")), "http://leidian.test/l"},
        // An unusable configured value falls back to the local service.
        {API::sogouHost(QStringLiteral("/s")), "http://127.0.0.1:8680/s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, QString::fromLatin1(c.expected));
}

TEST(API, HostConfigurationIsChecked)
{
    struct Case
    {
        const char *configured;
        const char *expected;
    };
    // The check itself is BaseUrlSetting's; here only the local service as fallback.
    const Case cases[] = {
        {"", "http://127.0.0.1:8680"},
        {"  http://h:1//  ", "http://h:1"},
        {"books.example", "http://127.0.0.1:8680"},
    };
    TmwTest::LogCapture log(LogLevel::Warning);
    for (const Case &c : cases)
        EXPECT_EQ(APIHosts::normalizedHost(QString::fromLatin1(c.configured), "TEST_HOST"),
                  QString::fromLatin1(c.expected))
            << c.configured;
    // Across the three cases, exactly one warning names the setting passed in.
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("TEST_HOST")), 1);
}

TEST(API, BookDowncastIsChecked)
{
    const APIBookPtr book = APIBook::create();
    const BookPtr asBook = book;
    // A BookPtr holding an APIBook converts back to the same pointer.
    EXPECT_EQ(API::book(asBook), book);

    TmwTest::LogCapture log(LogLevel::Warning);
    EXPECT_EQ(API::book(TmwTest::StubBook::create(QStringLiteral("s"))), nullptr);
    EXPECT_EQ(API::book(nullptr), nullptr);
    EXPECT_EQ(API::apiBookChapter(nullptr), nullptr);
    // The foreign book, the null book and the null chapter each log one warning, three in all.
    EXPECT_EQ(log.messages(LogLevel::Warning).size(), 3);
}
