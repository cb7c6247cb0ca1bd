// The checked conversions of core models back to this library's classes. They sit with
// the models (not with the host configuration in API.cpp) so that the service facade
// does not depend on the model classes.
#include <TmwApi/Services/API.h>

#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookChapter.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Models/ModelCast_p.h>

std::shared_ptr<APIBook> API::book(const BookPtr &book)
{
    return ModelCast::checked<APIBook>(book, "APIBook");
}

std::shared_ptr<APIBookChapter> API::apiBookChapter(const BookChapterPtr &chapter)
{
    return ModelCast::checked<APIBookChapter>(chapter, "APIBookChapter");
}

std::shared_ptr<APIBookPost> API::bookPost(const std::shared_ptr<BookPost> &post)
{
    return ModelCast::checked<APIBookPost>(post, "APIBookPost");
}

std::shared_ptr<APIBookTopic> API::bookTopic(const std::shared_ptr<BookTopic> &topic)
{
    return ModelCast::checked<APIBookTopic>(topic, "APIBookTopic");
}

std::shared_ptr<APIBookTag> API::bookTag(const std::shared_ptr<BookTag> &tag)
{
    return ModelCast::checked<APIBookTag>(tag, "APIBookTag");
}

std::shared_ptr<APIBookCategory> API::bookCategory(const std::shared_ptr<BookCategory> &category)
{
    return ModelCast::checked<APIBookCategory>(category, "APIBookCategory");
}
