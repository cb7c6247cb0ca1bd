/*
 * Tests how the API service is chosen. createAPIService returns an APILocalService only for the
 * exact value "1", and an APIHttpService for anything else. API::instance makes its choice once
 * and ignores later changes to API_X_LOCAL. Its one object also serves every group service.
 */
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APIHttpService.h>
#include <TmwApi/Services/Impl/APILocalService.h>
#include <TmwApi/Services/Impl/APIServiceFactory_p.h>

#include <gtest/gtest.h>

namespace {

// Casting to const void* gives the address of the most-derived object, so references reached
// through different bases can be compared.
const void *object(APIService &service)
{
    return dynamic_cast<const void *>(&service);
}

} // namespace

TEST(APIInstance, FixtureServiceExactlyForOne)
{
    struct Case
    {
        QByteArray value;
        bool local;
    };
    // Only "1" selects the local service; leading or trailing spaces, leading zeros and "true" do
    // not.
    const Case cases[] = {
        {"1", true},   {"", false},   {"0", false},  {"true", false},
        {" 1", false}, {"1 ", false}, {"01", false}, {"11", false},
    };
    for (const Case &c : cases) {
        const std::shared_ptr<APIService> service = createAPIService(c.value);
        ASSERT_TRUE(service);
        EXPECT_EQ(dynamic_cast<APILocalService *>(service.get()) != nullptr, c.local)
            << c.value.constData();
        EXPECT_EQ(dynamic_cast<APIHttpService *>(service.get()) != nullptr, !c.local)
            << c.value.constData();
    }
}

TEST(APIInstance, ChosenOnceAndServesEveryGroup)
{
    const bool local = qgetenv("API_X_LOCAL") == "1";
    APIService &first = API::instance();
    EXPECT_EQ(dynamic_cast<APILocalService *>(&first) != nullptr, local);

    const QByteArray old = qgetenv("API_X_LOCAL");
    // Flips the variable to the other choice to show that instance() does not choose again.
    qputenv("API_X_LOCAL", local ? "0" : "1");
    APIService &second = API::instance();
    qputenv("API_X_LOCAL", old);
    EXPECT_EQ(&first, &second);

    const void *self = object(first);
    EXPECT_EQ(dynamic_cast<const void *>(&first.chapterService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.postService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.categoryService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.tagService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.topicService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.searchService()), self);
    EXPECT_EQ(dynamic_cast<const void *>(&first.bookService()), self);
}
