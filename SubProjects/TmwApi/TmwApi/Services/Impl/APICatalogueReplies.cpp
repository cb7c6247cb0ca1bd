/*
 * Turns parsed JSON replies into catalogue models and merges them into models that callers hold.
 * Every list builder goes through each(), which maps the elements of an array in order through one
 * model factory; the gender and ranking records combine two such lists. The append and replace
 * helpers merge a reply page into a post or tag. refuse() answers a request that cannot be sent.
 */
#include <TmwApi/Services/Impl/APICatalogueReplies_p.h>

#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookPostComment.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Logger.h>

namespace {

// Calls make once per element and keeps the reply's order; duplicate elements become duplicate
// entries, since nothing is filtered.
template<class Ptr, class Make> QList<Ptr> each(const JSON &values, Make make)
{
    QList<Ptr> models;
    for (const JSON &element : values.elements())
        models.append(make(element));
    return models;
}

} // namespace

namespace APICatalogueReplies {

QList<BookPtr> books(const JSON &values)
{
    return each<BookPtr>(values, [](const JSON &e) { return APIBookFactory::JSONBook(e); });
}

QList<BookPtr> bookOfEach(const JSON &values)
{
    return each<BookPtr>(
        values, [](const JSON &e) { return APIBookFactory::JSONBook(e[QStringLiteral("book")]); });
}

QList<BookPostPtr> posts(const JSON &values)
{
    return each<BookPostPtr>(values, [](const JSON &e) { return APIBookPost::create(e); });
}

QList<BookPostCommentPtr> comments(const JSON &values)
{
    return each<BookPostCommentPtr>(values,
                                    [](const JSON &e) { return APIBookPostComment::create(e); });
}

QList<BookTopicPtr> topics(const JSON &values)
{
    return each<BookTopicPtr>(values, [](const JSON &e) { return APIBookTopic::create(e); });
}

QList<BookTagPtr> tags(const JSON &values)
{
    return each<BookTagPtr>(values, [](const JSON &e) { return APIBookTag::create(e); });
}

QList<BookCategoryPtr> categories(const JSON &values)
{
    return each<BookCategoryPtr>(values, [](const JSON &e) { return APIBookCategory::create(e); });
}

BookGenderTags genderTags(const JSON &reply)
{
    BookGenderTags record;
    record.setMaleBookTags(tags(reply[QStringLiteral("male")]));
    record.setFemaleBookTags(tags(reply[QStringLiteral("female")]));
    return record;
}

BookRankingGenderCategories rankingGender(const JSON &reply)
{
    BookRankingGenderCategories record;
    record.setMaleCategories(categories(reply[QStringLiteral("male")]));
    record.setFemaleCategories(categories(reply[QStringLiteral("female")]));
    return record;
}

QList<BookPtr> rankingBooks(const JSON &reply)
{
    return books(reply[QStringLiteral("ranking")][QStringLiteral("books")]);
}

void appendComments(APIBookPost &post, const QList<BookPostCommentPtr> &page)
{
    // Builds old comments followed by the page and hands the whole list to setComments(); a page
    // received twice is added twice.
    post.setComments(post.comments() + page);
}

void replaceBestComments(APIBookPost &post, const QList<BookPostCommentPtr> &comments)
{
    // setBestComments() runs on both paths, getting the current set back when the reply has none:
    // with 3 held and 0 received, the 3 stay.
    post.setBestComments(comments.isEmpty() ? post.bestComments() : comments);
}

void appendBooks(BookTag &tag, const QList<BookPtr> &page)
{
    tag.setBooks(tag.books() + page);
}

bool applyBookDetails(APIBook &book, const JSON &reply)
{
    // Only the presence of a key is checked, not its value, so a reply with "_id" alone is taken
    // whole and replaces the stored JSON.
    const bool isBook = reply.hasKey(QStringLiteral("_id"))
        || reply.hasKey(QStringLiteral("longIntro"))
        || reply.hasKey(QStringLiteral("recommendBooks"));
    if (!isBook) {
        TMW_LOG_WARNING(
            QStringLiteral("Book details reply is not a book; \"%1\" kept").arg(book.id()));
        return false;
    }
    book.setJson(reply);
    return true;
}

void refuse(const QString &why, APIDoneCallback callback)
{
    TMW_LOG_WARNING(why + QStringLiteral("; nothing requested"));
    // Posting to the main thread instead of calling now lets the request call return before the
    // callback runs, as after a real failure; a null callback is skipped.
    Async::main([callback = std::move(callback)] {
        if (callback)
            callback();
    });
}

void refuseDotSegment(const QString &id, APIDoneCallback callback)
{
    refuse(QStringLiteral("Id \"%1\" cannot be one path segment").arg(id), std::move(callback));
}

} // namespace APICatalogueReplies
