// Arbitrary bytes through the catalogue models (posts, votes, comments, authors,
// book lists and their entries, tags, categories). Besides crashes and sanitizer
// reports it stops on broken promises: a parse that replaced an owned object
// (author, avatar, cover, reply target), a model that kept its JSON, a complete
// set (votes, entries) that did not match the reply, and a second parse of the
// same value that changed anything.
#include <TmwApi/Models/APIBook.h>
#include <TmwApi/Models/APIBookCategory.h>
#include <TmwApi/Models/APIBookPost.h>
#include <TmwApi/Models/APIBookPostComment.h>
#include <TmwApi/Models/APIBookTag.h>
#include <TmwApi/Models/APIBookTopic.h>
#include <TmwApi/Models/APIPagorinAuthor.h>
#include <TmwApi/Models/JSON.h>
#include <TmwCore/Services/BookCacheService.h>
#include <TmwCore/Utils/Logger.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Aborting makes libFuzzer, or the replay runner, stop on this input as a crash, with the broken
// promise printed first.
[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "CatalogueParseFuzzer: %s\n", what);
    std::abort();
}

void expect(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

// Joins every compared author field, the avatar image included, with '|', so a second parse is
// checked by one string comparison.
QString authorText(const PagorinAuthorPtr &author)
{
    return author->id() + '|' + author->nickname() + '|' + author->type() + '|'
        + QString::number(author->level()) + '|' + author->gender() + '|' + author->created() + '|'
        + author->avatar()->image();
}

// Covers the post's own fields, its author, its book's id and each vote in order, so any of them
// changing between parses alters the text.
QString postText(const APIBookPost &post)
{
    QString text = post.id() + '|' + post.title() + '|' + post.type() + '|'
        + QString::number(post.likeCount()) + '|' + post.content() + '|' + post.shareLink() + '|'
        + QString::number(post.detailLoaded()) + '|' + authorText(post.author()) + '|'
        + post.book()->id();
    for (const BookPostVotePtr &vote : post.votes())
        text += '|' + vote->content() + ':' + QString::number(vote->count()) + ':' + vote->id();
    return text;
}

QString topicText(const APIBookTopic &topic)
{
    QString text = topic.description() + '|' + topic.desc() + '|' + topic.created() + '|'
        + QString::number(topic.isDistillate()) + '|' + authorText(topic.author());
    for (const TopicBookPtr &entry : topic.books())
        text += '|' + entry->book()->id() + ':' + entry->comment();
    return text;
}

void post(const JSON &value)
{
    const auto post = APIBookPost::create();
    // Taken before parsing, so the pointer checks after it tell a replaced author or avatar from
    // one updated in place.
    const PagorinAuthorPtr author = post->author();
    const ImageCoverPtr avatar = author->avatar();
    post->setJson(value);
    expect(post->json().isNull(), "post kept its JSON");
    expect(post->author() == author && author->avatar() == avatar, "post replaced its author");
    // Only a reply with a content key counts as complete: then, say, a three-element votes array
    // must leave exactly three votes.
    if (value.hasKey(QStringLiteral("content")))
        expect(post->votes().size() == value[QStringLiteral("votes")].elements().size(),
               "votes do not match the reply");
    const QString once = postText(*post);
    // Parsing the same value into the filled post must change nothing; votes added to rather than
    // replaced would show up here.
    post->setJson(value);
    expect(postText(*post) == once, "a second post parse changed the post");
    expect(post->wrapper()->bookPost() == post, "wrapper names another post");
}

void comment(const JSON &value)
{
    const auto comment = APIBookPostComment::create();
    const SimpleBookPostCommentPtr replyTo = comment->replyTo();
    const PagorinAuthorPtr author = comment->author();
    comment->setJson(value);
    expect(comment->replyTo() == replyTo && comment->author() == author,
           "comment replaced an owned object");
    // The target is empty exactly when its id is empty or its floor is zero, so a target with an
    // id but floor 0 must still be empty.
    expect(replyTo->isEmpty() == (replyTo->id().isEmpty() || replyTo->floor() == 0),
           "reply target emptiness");
    expect(comment->json().isNull(), "comment kept its JSON");
}

void topic(const JSON &value)
{
    const auto topic = APIBookTopic::create();
    const ImageCoverPtr cover = topic->cover();
    topic->setJson(value);
    expect(topic->cover() == cover, "book list replaced its cover");
    // A desc key marks a complete list, whose entries must then match the books array one for one.
    if (value.hasKey(QStringLiteral("desc")))
        expect(topic->books().size() == value[QStringLiteral("books")].elements().size(),
               "entries do not match the reply");
    const QString once = topicText(*topic);
    topic->setJson(value);
    expect(topicText(*topic) == once, "a second book-list parse changed the list");
}

void tagAndCategory(const JSON &value)
{
    const auto tag = APIBookTag::create(value);
    expect(tag->json().isNull() && tag->books().isEmpty(), "tag kept JSON or read books");
    // When the value is a bare string, that string must become the tag's id.
    if (const std::optional<QString> name = value.optString())
        expect(tag->id() == *name, "string tag lost its name");
    const auto category = APIBookCategory::create(value);
    const ImageCoverPtr cover = category->cover();
    // A second parse through setJson, after create already read the value, must keep the same
    // cover object.
    category->setJson(value);
    expect(category->cover() == cover && category->books().isEmpty(),
           "category replaced its cover or read books");
}

void resetBookCache()
{
    BookCacheService &cache = BookCacheService::instance();
    // Recommendations are emptied first so cached books that recommend each other no longer hold
    // each other when the cache is switched off and on, which drops them.
    const auto books = cache.cacheBooks();
    for (const BookPtr &book : books) {
        if (auto apiBook = std::dynamic_pointer_cast<APIBook>(book))
            apiBook->setRecommendBooks({});
    }
    cache.setEnabled(false);
    cache.setEnabled(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Runs once per process, so the log level is set before the first input only.
    static const bool quiet = [] {
        logger().setup(LogLevel::Severe);
        return true;
    }();
    (void)quiet;

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const JSON value = JSON::parse(bytes);
    std::vector<JSON> inputs {value};
    // Replies carry their models in arrays, often under one key.
    for (const JSON &element : value.elements())
        inputs.push_back(element);
    // Each key's member and its elements are added too: {"posts":[p,q]} adds the posts array, p
    // and q.
    for (const char *key : {"post", "bookList", "posts", "comments", "bookLists", "tags", "male",
                            "female", "rankings"}) {
        const JSON member = value[QString::fromLatin1(key)];
        inputs.push_back(member);
        for (const JSON &element : member.elements())
            inputs.push_back(element);
    }
    // Each input meets all four checks, since one byte string may be any of these models.
    for (const JSON &input : inputs) {
        post(input);
        comment(input);
        topic(input);
        tagAndCategory(input);
    }
    // Runs after all inputs, so models made from this input do not carry into the next.
    resetBookCache();
    return 0;
}
