#include <TmwApi/Services/Impl/APIHttpService.h>

#include <TmwApi/Models/APIBookChapter.h>
#include <TmwApi/Models/APIBookSource.h>
#include <TmwApi/Models/APIChapterReplyReader.h>
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISecondaryBookSource.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwApi/Services/API.h>
#include <TmwApi/Services/Impl/APICatalogueReplies_p.h>
#include <TmwApi/Services/Impl/APIHttpTransport_p.h>
#include <TmwCore/Services/ErrorNoticfication.h>
#include <TmwCore/Utils/Dispatch/Async.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwCore/Utils/Strings.h>
#include <TmwCore/Utils/WebFetch.h>

#include <algorithm>

namespace {

QString bookId(const BookPtr &book)
{
    return book ? book->id() : QString();
}

QString queryValue(const QString &value)
{
    return Strings::encodeQueryComponent(value);
}

QString pathSegment(const QString &value)
{
    return Strings::encodePathSegment(value);
}

// A chapter link placed after "/chapter/". It keeps the characters an address may
// carry as they are ("/", ":", "+", "@" ...) but escapes "?", "&", "=", "#" and
// "%" besides blanks and non-ASCII letters, so the link stays inside the path and
// cannot add a query or a fragment of its own.
QString chapterLink(const QString &link)
{
    static const QByteArray kept = QByteArrayLiteral("-_.!~*'();/:@+$,");
    QString out;
    for (const char c : link.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || kept.contains(c);
        if (plain)
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// True when one of the link's "/"-separated segments is "." or "..". chapterLink()
// keeps both as they are, and the URL would resolve them against "/chapter/", so the
// request would leave the chapter path ("../book/x" reaches "/book/x"). An escaped
// form ("%2e%2e") is no such segment: its "%" is escaped in turn and stays a name.
bool hasDotSegment(const QString &link)
{
    const QStringList segments = link.split(QLatin1Char('/'));
    return std::any_of(segments.cbegin(), segments.cend(), Strings::isDotSegment);
}

// Fills a chapter from its text reply. A reply without the site's content key
// leaves the chapter as it was (logged by the model) instead of reading it as a
// list entry, which would wipe the title and link a later request needs.
void applyChapterReply(const std::shared_ptr<APIBookChapter> &chapter, const JSON &reply)
{
    if (chapter)
        chapter->applyReply(reply);
}

// How one chapter request reads its reply: the test it must pass (none: every
// reply is taken), the key of the networking-error notice (none: no notice) and
// the prefix of its failure line.
struct ReplyRule
{
    bool (*passes)(const JSON &reply) = nullptr;
    const char *noticeKey = nullptr;
    const char *failurePrefix = nullptr;
};

bool passesSuccessTest(const JSON &reply)
{
    return reply[QStringLiteral("success")].boolValue();
}

bool passesErrOkTest(const JSON &reply)
{
    return reply[QStringLiteral("err")].stringValue() == QLatin1String("OK");
}

bool passes(const ReplyRule &rule, const JSON &reply)
{
    return !rule.passes || rule.passes(reply);
}

// A list served with status 400 and above counts as not answered: a site without a reply
// test answers its errors in its own format, and an error may come as "[]". What its body
// lists is still read, so only a list left empty reads as one that could not be loaded.
bool isErrorStatus(int status)
{
    return status >= 400;
}

void reportRuleFailure(const ReplyRule &rule, const char *function, const QString &url,
                       const JSON &reply, bool cut)
{
    APIHttpService::reportFailure(
        function, QString::fromLatin1(rule.failurePrefix), url, reply,
        rule.noticeKey ? std::optional<QString>(QString::fromLatin1(rule.noticeKey)) : std::nullopt,
        cut);
}

const ReplyRule kBookSources {APIHttpService::passesStrictOkTest, nullptr,
                              "load book-source-list error. \n\t url="};
const ReplyRule kZarazoBookSources {APIHttpService::passesLenientOkTest, "msg",
                                    "load book secondary chapter list error. \n\t url="};
const ReplyRule kZarazoSourceChapterList {APIHttpService::passesLenientOkTest, "msg",
                                          "load book source chapter list error. \n\t url="};
const ReplyRule kZarazoBookChapterList {APIHttpService::passesLenientOkTest, "code",
                                        "load book chapter list error. \n\t url="};
const ReplyRule kZarazoBookChapter {APIHttpService::passesLenientOkTest, "code",
                                    "load book chapters error. \n\t url="};
const ReplyRule kEasouBookChapterList {passesSuccessTest, "errorlog",
                                       "load easou-book-chapter-list error. \n\t url="};
const ReplyRule kEasouBookChapter {passesSuccessTest, "errorlog",
                                   "load easou-book-chapter error. \n\t url="};
const ReplyRule kLeidianBookChapterList {};
const ReplyRule kLeidianBookChapter {passesErrOkTest, "err",
                                     "load leidian book chapter error. \n\t url="};
const ReplyRule kSogouBookChapterList {};
const ReplyRule kSogouBookChapter {};

// A table of contents: a new list of the site's class takes a reply that passes,
// a failing one is reported; the callback gets the list either way, marked unanswered
// when nothing usable came back. The reply is
// read straight into the list; what that reading leaves (a failing or odd reply)
// goes through JSON, with the same outcome.
template<class List>
void requestChapterList(APIHttpService &service, const char *function, const QString &url,
                        const ReplyRule &rule, APIBookChapterService::ChapterListCallback callback)
{
    service.requestBody(
        url,
        [function, url, &rule, callback = std::move(callback)](QByteArray *body, int status,
                                                               bool cut) {
            const auto list = List::create();
            if (body && APIChapterReplyReader::readList(*list, *body, rule.passes)) {
                APIHttpService::logReplyStatus(url, status);
            } else {
                const JSON reply = body ? APIHttpService::parsedReply(url, status, *body) : JSON();
                const bool taken = passes(rule, reply);
                if (taken)
                    list->setJson(reply);
                else
                    reportRuleFailure(rule, function, url, reply, cut);
                // The lenient tests pass the null of a failed transfer or a non-JSON body.
                list->setAnswered(taken && !reply.isNull());
            }
            if (isErrorStatus(status))
                list->setAnswered(false);
            if (callback)
                callback(list);
        });
}

// A chapter's text: the chapter takes a reply that passes, a failing one is
// reported and leaves the chapter as it was; the callback runs either way. Read
// straight into the chapter as the list is. A cut transfer brought no reply to
// take: the chapter stays as it was without a word, its owner has told of the cut.
void requestChapterText(APIHttpService &service, const char *function, const QString &url,
                        const ReplyRule &rule, const BookChapterPtr &chapter,
                        APIBookChapterService::ChapterCallback callback)
{
    service.requestBody(
        url,
        [function, url, &rule, chapter, callback = std::move(callback)](QByteArray *body,
                                                                        int status, bool cut) {
            // Cast quietly here: a chapter of another class is reported on the JSON path.
            const auto apiChapter = std::dynamic_pointer_cast<APIBookChapter>(chapter);
            if (body && apiChapter
                && APIChapterReplyReader::readText(*apiChapter, *body, rule.passes)) {
                APIHttpService::logReplyStatus(url, status);
            } else {
                const JSON reply = body ? APIHttpService::parsedReply(url, status, *body) : JSON();
                if (!passes(rule, reply))
                    reportRuleFailure(rule, function, url, reply, cut);
                else if (chapter && !cut)
                    applyChapterReply(API::apiBookChapter(chapter), reply);
            }
            if (callback)
                callback();
        });
}

// The answer of a chapter list that cannot be asked for: an empty, unanswered list of the
// site's class.
template<class List>
APIDoneCallback emptyChapterList(APIBookChapterService::ChapterListCallback callback)
{
    return [callback = std::move(callback)] {
        const auto list = List::create();
        list->setAnswered(false);
        if (callback)
            callback(list);
    };
}

} // namespace

APIHttpService::APIHttpService()
    : m_transport(std::make_shared<APIHttpTransport>(configuredUserAgent()))
{ }

APIHttpService::~APIHttpService() = default;

QString APIHttpService::configuredUserAgent()
{
    return WebFetch::configuredUserAgent();
}

QString APIHttpService::userAgent() const
{
    return m_transport->userAgent();
}

int APIHttpService::transferTimeout() const
{
    return m_transport->transferTimeout();
}

void APIHttpService::setTransferTimeout(int milliseconds)
{
    m_transport->setTransferTimeout(milliseconds);
}

int APIHttpService::transferDeadline() const
{
    return m_transport->transferDeadline();
}

void APIHttpService::setTransferDeadline(int milliseconds)
{
    m_transport->setTransferDeadline(milliseconds);
}

qint64 APIHttpService::maximumBodySize() const
{
    return m_transport->maximumBodySize();
}

void APIHttpService::setMaximumBodySize(qint64 bytes)
{
    m_transport->setMaximumBodySize(bytes);
}

void APIHttpService::requestJSON(const QString &url, ReplyHandler handler)
{
    m_transport->get(url, std::move(handler));
}

void APIHttpService::requestBody(const QString &url, BodyHandler handler)
{
    m_transport->getBody(url, std::move(handler));
}

JSON APIHttpService::parsedReply(const QString &url, int status, const QByteArray &body)
{
    return APIHttpTransport::parsed(url, status, body);
}

void APIHttpService::logReplyStatus(const QString &url, int status)
{
    APIHttpTransport::logStatus(url, status);
}

bool APIHttpService::passesStrictOkTest(const JSON &reply)
{
    return reply[QStringLiteral("ok")].boolValue();
}

bool APIHttpService::passesLenientOkTest(const JSON &reply)
{
    const QString ok = QStringLiteral("ok");
    return !(reply.hasKey(ok) && !reply[ok].boolValue());
}

QString APIHttpService::failureMessage(const QString &prefix, const QString &url, const JSON &reply)
{
    const QByteArray text = reply.write().value_or(QByteArrayLiteral("null"));
    return prefix + url + QLatin1Char('\n') + QString::fromUtf8(text);
}

void APIHttpService::reportFailure(const char *function, const QString &prefix, const QString &url,
                                   const JSON &reply, const std::optional<QString> &noticeKey,
                                   bool cut)
{
    // A transfer we cut ourselves failed nothing: whoever cut it has said so.
    if (cut)
        return;
    if (noticeKey)
        ErrorNoticfication::instance().postNetworkingError(reply[*noticeKey].stringValue());
    TMW_LOG_AT_FUNCTION(LogLevel::Error, function, failureMessage(prefix, url, reply));
}

void APIHttpService::requestBookSources(const BookPtr &book, SourcesCallback callback)
{
    const char *function = __func__;
    const QString url = API::apiHost(QStringLiteral("/aggregation-source/by-book?book=")
                                     + queryValue(bookId(book)) + QStringLiteral("&v=2"));
    requestBody(
        url,
        [function, url, callback = std::move(callback)](QByteArray *body, int status, bool cut) {
            const JSON reply = body ? parsedReply(url, status, *body) : JSON();
            QList<BookSourcePtr> sources;
            const bool passed = passes(kBookSources, reply);
            if (passed) {
                for (const JSON &element : reply[QStringLiteral("sources")].elements())
                    sources.append(APIBookSource::create(element));
            } else {
                reportRuleFailure(kBookSources, function, url, reply, cut);
            }
            // A reader's stored place on a source missing from an error reply is not gone.
            if (callback)
                callback(sources, passed && !isErrorStatus(status));
        });
}

void APIHttpService::requestZarazoBookSources(const BookPtr &book,
                                              SecondarySourcesCallback callback)
{
    const char *function = __func__;
    const QString url
        = API::apiHost(QStringLiteral("/toc?view=summary&book=") + queryValue(bookId(book)));
    requestBody(
        url,
        [function, url, callback = std::move(callback)](QByteArray *body, int status, bool cut) {
            const JSON reply = body ? parsedReply(url, status, *body) : JSON();
            QList<SecondaryBookSourcePtr> sources;
            const bool passed = passes(kZarazoBookSources, reply);
            const bool answered = passed && reply.isArray() && !isErrorStatus(status);
            if (!passed) {
                reportRuleFailure(kZarazoBookSources, function, url, reply, cut);
            } else if (reply.isArray()) {
                for (const JSON &element : reply.elements())
                    sources.append(APISecondaryBookSource::create(element));
            } else if (!reply.isNull()) {
                // Only an array lists sources; the members of an object are no sources.
                TMW_LOG_AT_FUNCTION(
                    LogLevel::Warning, function,
                    failureMessage(
                        QStringLiteral("secondary sources reply is not an array. \n\t url="), url,
                        reply));
            }
            if (callback)
                callback(sources, answered);
        });
}

void APIHttpService::requestZarazoSourceChapterList(const QString &sourceId,
                                                    ChapterListCallback callback)
{
    if (Strings::isDotSegment(sourceId))
        return APICatalogueReplies::refuseDotSegment(
            sourceId, emptyChapterList<APIZarazoBookChapterList>(std::move(callback)));
    const QString url = API::apiHost(QStringLiteral("/toc/") + pathSegment(sourceId)
                                     + QStringLiteral("?view=chapters"));
    requestChapterList<APIZarazoBookChapterList>(*this, __func__, url, kZarazoSourceChapterList,
                                                 std::move(callback));
}

void APIHttpService::requestZarazoBookChapterList(const BookPtr &book, ChapterListCallback callback)
{
    if (Strings::isDotSegment(bookId(book)))
        return APICatalogueReplies::refuseDotSegment(
            bookId(book), emptyChapterList<APIZarazoBookChapterList>(std::move(callback)));
    const QString url = API::apiHost(QStringLiteral("/mix-toc/") + pathSegment(bookId(book)));
    requestChapterList<APIZarazoBookChapterList>(*this, __func__, url, kZarazoBookChapterList,
                                                 std::move(callback));
}

void APIHttpService::requestZarazoBookChapter(const BookChapterPtr &chapter,
                                              ChapterCallback callback)
{
    if (!chapter) {
        TMW_LOG_WARNING(QStringLiteral("No chapter to request"));
        Async::main([callback = std::move(callback)] {
            if (callback)
                callback();
        });
        return;
    }
    if (hasDotSegment(chapter->url()))
        return APICatalogueReplies::refuse(
            QStringLiteral("Chapter link \"%1\" has a \".\" or \"..\" segment").arg(chapter->url()),
            std::move(callback));
    const QString url = API::chapterHost(QStringLiteral("/chapter/") + chapterLink(chapter->url()));
    requestChapterText(*this, __func__, url, kZarazoBookChapter, chapter, std::move(callback));
}

void APIHttpService::requestEasouBookChapterList(const APIEasouBookRequest &request,
                                                 ChapterListCallback callback)
{
    const QString url
        = API::easouHost(QStringLiteral("/api/bookapp/chapter_list.m?gid=")
                         + queryValue(request.gid()) + QStringLiteral("&nid=")
                         + queryValue(request.nid()) + QStringLiteral("&size=100000&cid=eef_"));
    requestChapterList<APIEasouBookChapterList>(*this, __func__, url, kEasouBookChapterList,
                                                std::move(callback));
}

void APIHttpService::requestEasouBookChapter(const APIEasouBookChapterRequest &request,
                                             ChapterCallback callback)
{
    const QString url = API::easouHost(
        QStringLiteral("/api/bookapp/chapter.m?gid=") + queryValue(request.gid())
        + QStringLiteral("&nid=") + queryValue(request.nid()) + QStringLiteral("&sort=")
        + QString::number(request.sort()) + QStringLiteral("&chapter_name=")
        + queryValue(request.title()) + QStringLiteral("&cid=eef_"));
    requestChapterText(*this, __func__, url, kEasouBookChapter, request.chapter(),
                       std::move(callback));
}

void APIHttpService::requestLeidianBookChapterList(const APILeidianBookRequest &request,
                                                   ChapterListCallback callback)
{
    const QString url
        = API::leidianHost(QStringLiteral("/ebook/detail/index.php?c=ebook&a=chapterlist&bid=")
                           + queryValue(request.bookId()) + QStringLiteral("&total=100000"));
    requestChapterList<APILeidianBookChapterList>(*this, __func__, url, kLeidianBookChapterList,
                                                  std::move(callback));
}

void APIHttpService::requestLeidianBookChapter(const APILeidianBookChapterRequest &request,
                                               ChapterCallback callback)
{
    const QString url
        = API::leidianHost(QStringLiteral("/index.php?c=ebook&a=chapterData&fmt=json&bid=")
                           + queryValue(request.bookId()) + QStringLiteral("&idx=")
                           + QString::number(request.index()));
    requestChapterText(*this, __func__, url, kLeidianBookChapter, request.chapter(),
                       std::move(callback));
}

void APIHttpService::requestSogouBookChapterList(const APISogouBookRequest &request,
                                                 ChapterListCallback callback)
{
    const QString path = request.hasSourceBookId()
        ? QStringLiteral("/http_interface/getDirData.php?md=") + queryValue(request.sourceBookId())
        : QStringLiteral("/http_interface/getDirData.php?bookname=") + queryValue(request.title())
            + QStringLiteral("&author=") + queryValue(request.author());
    requestChapterList<APISogouBookChapterList>(*this, __func__, API::sogouHost(path),
                                                kSogouBookChapterList, std::move(callback));
}

void APIHttpService::requestSogouBookChapter(const APISogouBookChapterRequest &request,
                                             ChapterCallback callback)
{
    const std::shared_ptr<APISogouBookChapter> chapter = request.chapter();
    const QString link = chapter ? chapter->url() : QString();
    const QString url = API::sogouHost(QStringLiteral("/http_interface/getContData.php?md=")
                                       + queryValue(request.sourceBookId())
                                       + QStringLiteral("&url=") + queryValue(link));
    requestChapterText(*this, __func__, url, kSogouBookChapter, chapter, std::move(callback));
}
