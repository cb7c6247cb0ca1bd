/*
 * Parses community posts and hands out their wrappers. setJson drives fromJSONObject, which runs
 * parseList and parseDetail by key. parseList reuses the author object and asks APIBookFactory for
 * the book, so the post shares a cached book with other replies. Each wrapper is made on first
 * call and holds only a weak reference back, taken through weak_from_this. A post must therefore
 * be owned by a shared_ptr before a wrapper is requested.
 */
#include <TmwApi/Models/APIBookPost.h>

#include <TmwApi/Models/APIBookFactory.h>
#include <TmwApi/Models/APIBookPostVote.h>

// Author and book exist from construction, so their accessors never return null before a parse. A
// list parse replaces the book but keeps the author object.
APIBookPost::APIBookPost()
    : m_author(APIPagorinAuthor::create())
    , m_book(APIBook::create())
{ }

std::shared_ptr<APIBookPost> APIBookPost::create()
{
    return std::make_shared<APIBookPost>();
}

std::shared_ptr<APIBookPost> APIBookPost::create(const JSON &json)
{
    auto post = create();
    post->setJson(json);
    return post;
}

bool APIBookPost::isVote() const
{
    // This is an exact, case-sensitive match. A type that is neither "vote" nor "normal" makes
    // both isVote and isNormal false.
    return m_type == QLatin1String("vote");
}

bool APIBookPost::isNormal() const
{
    return m_type == QLatin1String("normal");
}

void APIBookPost::setBestComments(const QList<BookPostCommentPtr> &comments)
{
    m_bestComments = comments;
    m_bestCommentsLoaded = true;
}

void APIBookPost::setComments(const QList<BookPostCommentPtr> &comments)
{
    m_comments = comments;
    m_commentsLoaded = true;
}

std::weak_ptr<BookPost> APIBookPost::self() const
{
    // The post is never really const: the wrappers only need to name it.
    return std::const_pointer_cast<APIBookPost>(weak_from_this().lock());
}

std::shared_ptr<BookPostWrapper> APIBookPost::wrapper() const
{
    // The mutable member lets this const getter make the wrapper once and return the same one
    // afterwards.
    if (!m_wrapper)
        m_wrapper = std::make_shared<BookPostWrapper>(self());
    return m_wrapper;
}

std::shared_ptr<BookPostDetailWrapper> APIBookPost::detailWrapper() const
{
    if (!m_detailWrapper)
        m_detailWrapper = std::make_shared<BookPostDetailWrapper>(self());
    return m_detailWrapper;
}

void APIBookPost::fromJSONObject(bool)
{
    const JSON value = json();
    // For example, a list entry without "content" leaves content, votes and detailLoaded
    // untouched.
    if (value.hasKey(QStringLiteral("_id")))
        parseList(value);
    if (value.hasKey(QStringLiteral("content")))
        parseDetail(value);
}

void APIBookPost::parseList(const JSON &json)
{
    setId(json[QStringLiteral("_id")].stringValue());
    setTitle(json[QStringLiteral("title")].stringValue());
    setType(json[QStringLiteral("type")].stringValue());
    setLikeCount(json[QStringLiteral("likeCount")].intValue());
    setBlock(json[QStringLiteral("block")].stringValue());
    setState(json[QStringLiteral("state")].stringValue());
    setUpdated(json[QStringLiteral("updated")].stringValue());
    setCreated(json[QStringLiteral("created")].stringValue());
    setCommentCount(json[QStringLiteral("commentCount")].intValue());
    setVoteCount(json[QStringLiteral("voteCount")].intValue());
    // The author is parsed in place, so anyone already holding author() sees the new values.
    m_author->setJson(json[QStringLiteral("author")]);
    // A post whose "book" has no "_id" gets a fresh book that the cache never sees.
    setBook(APIBookFactory::JSONBook(json[QStringLiteral("book")]));
}

void APIBookPost::parseDetail(const JSON &json)
{
    // The flag goes up before the fields are read, even when they turn out empty.
    setDetailLoaded(true);
    setContent(json[QStringLiteral("content")].stringValue());
    setIsStick(json[QStringLiteral("isStick")].boolValue());
    setShareLink(json[QStringLiteral("shareLink")].stringValue());
    // The reply lists every option: replacing keeps a refreshed post from
    // holding each option twice. A reply without options keeps those held.
    QList<BookPostVotePtr> votes;
    // Each option becomes a new vote object; none are reused from the earlier list.
    for (const JSON &element : json[QStringLiteral("votes")].elements())
        votes.append(APIBookPostVote::create(element));
    if (!votes.isEmpty())
        setVotes(votes);
}
