#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwCore/Services/BookCacheService.h>

#include <gtest/gtest.h>

namespace ApiTest {

// JSON from a literal; fails the test when the fixture itself is not JSON.
inline JSON json(const char *text)
{
    const JSON value = JSON::parse(QByteArray(text));
    EXPECT_FALSE(value.isNull()) << "fixture is not JSON: " << text;
    return value;
}

// Empties the process-wide book cache and leaves it enabled.
inline void resetBookCache()
{
    BookCacheService &cache = BookCacheService::instance();
    cache.setEnabled(false);
    cache.setEnabled(true);
}

// Every test that makes books starts and ends with an empty, enabled cache.
class BookCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { resetBookCache(); }
    void TearDown() override { resetBookCache(); }
};

} // namespace ApiTest
