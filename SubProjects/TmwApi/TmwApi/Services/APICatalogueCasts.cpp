// The checked conversions of the catalogue models, apart from API.cpp so the
// catalogue can grow without touching the host configuration there.
#include <TmwApi/Services/API.h>

#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Models/ModelCast_p.h>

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
