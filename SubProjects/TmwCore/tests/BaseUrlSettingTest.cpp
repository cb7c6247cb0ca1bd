/*
 * Checks that BaseUrlSetting::normalized reduces a configured address to its scheme, host and
 * optional port, and returns the fallback otherwise. It trims surrounding blanks and trailing
 * slashes first. Blank input falls back without a warning. A bare host, another scheme, a path, a
 * query, user credentials or plain text falls back with a warning that names the setting.
 */
#include <TmwCore/Utils/BaseUrlSetting.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(BaseUrlSetting, ConfiguredAddressesAreCheckedBaseAddresses)
{
    struct Case
    {
        const char *configured;
        const char *expected;
        bool warned;
    };
    const char *fallback = "https://fallback.example";
    const Case cases[] = {
        {"", fallback, false},
        {"  ", fallback, false},
        {"  http://h:1//  ", "http://h:1", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080", false},
        {"https://search.example", "https://search.example", false},
        {"books.example", fallback, true},
        {"ftp://search.example", fallback, true},
        {"file:///etc", fallback, true},
        {"https://search.example/path", fallback, true},
        {"https://search.example?q=1", fallback, true},
        {"https://user:pw@search.example", fallback, true},
        {"not a url", fallback, true},
    };
    for (const Case &c : cases) {
        // A fresh capture for each case, so only the warning caused by the current address is
        // counted.
        TmwTest::LogCapture capture(LogLevel::Warning);
        EXPECT_EQ(BaseUrlSetting::normalized(c.configured, fallback, "TEST_HOST"), c.expected)
            << c.configured;
        EXPECT_EQ(capture.contains(LogLevel::Warning, "TEST_HOST"), c.warned) << c.configured;
    }
}
