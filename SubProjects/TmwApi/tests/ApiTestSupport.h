#pragma once

#include <TmwApi/Models/APIBook.h>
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

// Empties the process-wide book cache. Books that recommend each other keep
// one another alive, so their recommendation lists are cut first.
inline void resetBookCache()
{
    BookCacheService &cache = BookCacheService::instance();
    const auto books = cache.cacheBooks();
    for (const BookPtr &book : books) {
        if (auto apiBook = std::dynamic_pointer_cast<APIBook>(book))
            apiBook->setRecommendBooks({});
    }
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
