#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwApi/Services/APICatalogueCallbacks.h>

#include <QList>

#include <memory>

class APIBook;
class APIBookPost;

// The models of the catalogue replies, shared by the HTTP and the fixture
// service: both read the same keys and build the same models. Each walk takes
// the elements of an array in order; any other value gives none.
namespace APICatalogueReplies {

// One book per element, through the book factory (one object per book id).
QList<BookPtr> books(const JSON &values);
// One book per element's "book" value (the random-books reply).
QList<BookPtr> bookOfEach(const JSON &values);
QList<BookPostPtr> posts(const JSON &values);
QList<BookPostCommentPtr> comments(const JSON &values);
QList<BookTopicPtr> topics(const JSON &values);
QList<BookTagPtr> tags(const JSON &values);
QList<BookCategoryPtr> categories(const JSON &values);
// "male" then "female" of the reply.
BookGenderTags genderTags(const JSON &reply);
BookRankingGenderCategories rankingGender(const JSON &reply);
// The books of a ranking reply: "books" inside "ranking".
QList<BookPtr> rankingBooks(const JSON &reply);
// Appends a page of comments after those the post holds, marking them loaded.
void appendComments(APIBookPost &post, const QList<BookPostCommentPtr> &page);
// A reply's best comments are the whole set and replace those the post holds; a reply
// without any (key missing or list empty) keeps them. Marks them loaded either way.
void replaceBestComments(APIBookPost &post, const QList<BookPostCommentPtr> &comments);
// Appends a page of books after those the tag holds.
void appendBooks(BookTag &tag, const QList<BookPtr> &page);
// The book takes a details reply only when it is a book (carries "_id",
// "longIntro" or "recommendBooks"): anything else, the null of a failed
// transfer or a missing fixture included, would replace the JSON the book is
// stored from while changing none of its fields. False (and a warning) then.
bool applyBookDetails(APIBook &book, const JSON &reply);
// A request that cannot be made (no post or tag, a model of another class): a
// warning, and the optional callback once on a later turn, as after a failure.
void refuse(const QString &why, APIDoneCallback callback);
// As refuse(), for an id of "." or ".." that would leave its path segment.
void refuseDotSegment(const QString &id, APIDoneCallback callback);

} // namespace APICatalogueReplies
