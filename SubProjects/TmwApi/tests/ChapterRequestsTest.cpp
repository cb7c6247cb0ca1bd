/*
 * Drives each APIBookChapterService request against a local test server. Each case checks the
 * request target sent, the outcome reported, the networking notice, the error and warning lines,
 * and that the callback fires once on a later turn. A Start lambda makes one service call, and the
 * describe overloads turn its result into text so every case compares strings.
 * ChapterRequests::run serves a case's body with status 200 and watches ErrorNoticfication while
 * it runs. It starts the request inside a WebFetch transfer group so a cut case can cancel it,
 * then waits for the one answer. Other tests cover the ok flag of the sources call, dot segments
 * in chapter links, and transfers to a host where nothing answers.
 */
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwCore/Services/ErrorNoticfication.h>
#include <TmwCore/Utils/WebFetch.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using ApiTest::json;
using ApiTest::settlesAt;
using TmwTest::LogCapture;
using TmwTest::Reply;
using TmwTest::StubBook;

namespace {

using Done = std::function<void(const QString &outcome)>;
using Start = std::function<void(APIBookChapterService &service, Done done)>;

// Ids joined by commas after "sources:". An empty list gives just "sources:".
QString describe(const QList<BookSourcePtr> &sources)
{
    QStringList ids;
    for (const BookSourcePtr &s : sources)
        ids << s->id();
    return QStringLiteral("sources:") + ids.join(',');
}

// Uses names rather than ids, after "secondary:".
QString describe(const QList<SecondaryBookSourcePtr> &sources)
{
    QStringList ids;
    for (const SecondaryBookSourcePtr &s : sources)
        ids << s->name();
    return QStringLiteral("secondary:") + ids.join(',');
}

// The list's class, its chapter titles and, for Sogou, the book's Sogou id.
QString describe(const BookChapterListPtr &list)
{
    // A null list stays "none", so a request that answers null fails every expected "zarazo:",
    // "easou:", "leidian:" or "sogou[…]:" outcome.
    QString kind = QStringLiteral("none");
    if (std::dynamic_pointer_cast<APIZarazoBookChapterList>(list))
        kind = QStringLiteral("zarazo");
    else if (std::dynamic_pointer_cast<APIEasouBookChapterList>(list))
        kind = QStringLiteral("easou");
    else if (std::dynamic_pointer_cast<APILeidianBookChapterList>(list))
        kind = QStringLiteral("leidian");
    else if (const auto sogou = std::dynamic_pointer_cast<APISogouBookChapterList>(list))
        kind = QStringLiteral("sogou[") + sogou->sourceBookId() + QLatin1Char(']');
    QStringList titles;
    if (list) {
        for (const BookChapterPtr &c : list->chapters())
            titles << c->title();
    }
    return kind + QLatin1Char(':') + titles.join(',');
}

QString describe(const BookChapterPtr &chapter)
{
    return (chapter->contentLoaded() ? QStringLiteral("loaded:") : QStringLiteral("unloaded:"))
        + chapter->content() + QLatin1Char('|') + chapter->title() + QLatin1Char('|')
        + chapter->url();
}

// Chapters as their tables of contents make them.
std::shared_ptr<APIZarazoBookChapter> zarazoChapter(const char *link)
{
    // Built straight from an entry object, so every chapter is titled "One" and its link becomes
    // the /chapter/ path.
    return APIZarazoBookChapter::create(
        JSON(QJsonObject {{"title", "One"}, {"link", QString::fromUtf8(link)}}));
}

std::shared_ptr<APIZarazoBookChapter> loadedZarazoChapter()
{
    // Applying a reply with a body first makes the chapter loaded with "Old text". Later cases
    // then show that a failing or cut request keeps it.
    auto chapter = zarazoChapter("http://book.example/1.html");
    chapter->applyReply(json(R"({"chapter":{"body":"Old text"}})"));
    return chapter;
}

BookChapterPtr easouChapter()
{
    // Made through list parsing, so the chapter's sort (3) and title feed the request's sort and
    // chapter_name parameters.
    return APIEasouBookChapterList::create(
               json(R"({"items":[{"sort":3,"chapter_name":"第一章 C++ A&B","curl":"e1"}]})"))
        ->chapters()
        .first();
}

BookChapterPtr leidianChapter()
{
    // Index 7 becomes the text request's idx=7.
    return APILeidianBookChapterList::create(
               json(R"({"result":[{"index":7,"title":"Seven","src":"l7"}]})"))
        ->chapters()
        .first();
}

BookChapterPtr sogouChapter(const char *url)
{
    // The url is sent whole, percent-escaped, as the text request's url parameter.
    return APISogouBookChapter::create(
        JSON(QJsonObject {{"name", "S1"}, {"url", QString::fromUtf8(url)}, {"cmd", "c1"}}));
}

Start sources(const char *id)
{
    // Captures a pointer to a string literal, which lives for the whole program. The ok flag is
    // ignored here and checked in BookSourcesAreAnsweredOnlyByAnOkReplyWithAnOkStatus.
    return [id](APIBookChapterService &s, Done done) {
        s.requestBookSources(StubBook::create(QString::fromUtf8(id)),
                             [done](const QList<BookSourcePtr> &l, bool) { done(describe(l)); });
    };
}

Start secondary(const char *id)
{
    return [id](APIBookChapterService &s, Done done) {
        s.requestZarazoBookSources(
            StubBook::create(QString::fromUtf8(id)),
            [done](const QList<SecondaryBookSourcePtr> &l, bool) { done(describe(l)); });
    };
}

Start sourceToc(const char *sourceId)
{
    return [sourceId](APIBookChapterService &s, Done done) {
        s.requestZarazoSourceChapterList(
            QString::fromUtf8(sourceId),
            [done](const BookChapterListPtr &l) { done(describe(l)); });
    };
}

Start mixToc(const char *id)
{
    return [id](APIBookChapterService &s, Done done) {
        s.requestZarazoBookChapterList(StubBook::create(QString::fromUtf8(id)),
                                       [done](const BookChapterListPtr &l) { done(describe(l)); });
    };
}

// make runs when the Start runs, so each case gets a fresh chapter. The callback holds the shared
// pointer, so the chapter lives until describe reads it.
Start chapterText(std::function<BookChapterPtr()> make)
{
    return [make](APIBookChapterService &s, Done done) {
        const BookChapterPtr chapter = make();
        s.requestZarazoBookChapter(chapter, [done, chapter] { done(describe(chapter)); });
    };
}

Start easouList(const char *gid, const char *nid)
{
    return [gid, nid](APIBookChapterService &s, Done done) {
        s.requestEasouBookChapterList(
            APIEasouBookRequest().gid(QString::fromUtf8(gid)).nid(QString::fromUtf8(nid)),
            [done](const BookChapterListPtr &l) { done(describe(l)); });
    };
}

Start easouText()
{
    return [](APIBookChapterService &s, Done done) {
        const BookChapterPtr chapter = easouChapter();
        // gid g1 and nid n1 appear as the first two query members of every easou text target.
        s.requestEasouBookChapter(
            APIEasouBookChapterRequest(APIEasouBookRequest().gid("g1").nid("n1"), chapter),
            [done, chapter] { done(describe(chapter)); });
    };
}

Start leidianList(const char *bookId)
{
    return [bookId](APIBookChapterService &s, Done done) {
        s.requestLeidianBookChapterList(APILeidianBookRequest().bookId(QString::fromUtf8(bookId)),
                                        [done](const BookChapterListPtr &l) { done(describe(l)); });
    };
}

Start leidianText()
{
    return [](APIBookChapterService &s, Done done) {
        const BookChapterPtr chapter = leidianChapter();
        // "ld 1" holds a space, which the targets show as bid=ld%201.
        s.requestLeidianBookChapter(
            APILeidianBookChapterRequest(APILeidianBookRequest().bookId("ld 1"), chapter),
            [done, chapter] { done(describe(chapter)); });
    };
}

Start sogouList(APISogouBookRequest request)
{
    return [request](APIBookChapterService &s, Done done) {
        // The request is copied into the lambda, so the caller's object may go away.
        s.requestSogouBookChapterList(request,
                                      [done](const BookChapterListPtr &l) { done(describe(l)); });
    };
}

Start sogouText(const char *url)
{
    return [url](APIBookChapterService &s, Done done) {
        const BookChapterPtr chapter = sogouChapter(url);
        // sourceBookId "m1" becomes md=m1 in the text target.
        s.requestSogouBookChapter(
            APISogouBookChapterRequest(APISogouBookRequest().sourceBookId("m1"), chapter),
            [done, chapter] { done(describe(chapter)); });
    };
}

struct Case
{
    const char *name;
    Start start;
    QByteArray body; // served with status 200 for every path
    const char *target; // raw request target the server must see; nullptr: no request
    // Expected describe() text of what the callback reports.
    const char *outcome;
    // nullptr: no notice; otherwise the one notice's text.
    const char *notice;
    // nullptr: no error line; otherwise the failure line's prefix (url and body follow).
    const char *failurePrefix;
    // a warning containing this text ("" for none)
    const char *warning = "";
    // The server never answers; the request is cut (as a closing reader cuts it) once
    // the server has it.
    bool cut = false;
};

// server and service come from ApiTest::HttpServiceTest. The server's handler and request log are
// reset per case in run.
class ChapterRequests : public ApiTest::HttpServiceTest
{
protected:
    void run(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // The handler stays installed after this iteration, so it captures copies rather than
            // the case.
            const QByteArray body = c.body;
            const bool cut = c.cut;
            server.setHandler([body, cut](const TmwTest::LoggedRequest &) {
                Reply reply = Reply::json(body);
                // A stalled reply holds the request unanswered until the transfer is cancelled.
                reply.stall = cut;
                return reply;
            });
            // Cleared so that the request count and targets below belong to this case alone.
            server.clearRequests();
            LogCapture log;
            QStringList notices;
            // The token's address keys the observer, which captures this iteration's locals by
            // reference.
            int token = 0;
            ErrorNoticfication::instance().addNetworkingObserver(
                &token, [&](const Notification &n) {
                    // Collects the text under NetworkingErrorMessageKey, one entry per notice.
                    notices << n.value<QString>(QString(NetworkingErrorMessageKey));
                    // The notice comes before the failure line.
                    EXPECT_TRUE(log.messages(LogLevel::Error).isEmpty());
                });
            int calls = 0;
            QString outcome;
            WebFetch::TransferGroup transfers;
            {
                // The Scope spans only the start call, so cancel() below reaches the transfer this
                // case began.
                const WebFetch::TransferGroup::Scope scope(transfers);
                c.start(*service, [&](const QString &o) {
                    ++calls;
                    outcome = o;
                });
            }
            // Holds even for refused links, where nothing is requested yet the callback is still
            // deferred.
            EXPECT_EQ(calls, 0) << "the callback runs on a later turn";
            if (c.cut) {
                // Waits until the server holds the request, so the cut comes after sending and
                // cancel() finds exactly one transfer.
                EXPECT_TRUE(TmwTest::waitUntil([this] { return server.requestCount() == 1; }));
                EXPECT_EQ(transfers.cancel(QStringLiteral("the reader closed")), 1);
            }
            // The result is kept and asserted only after the observer is removed. An early return
            // from ASSERT_TRUE then cannot leave an observer that points at dead locals.
            const bool settled = settlesAt(calls, 1);
            ErrorNoticfication::instance().removeObserver(&token);
            ASSERT_TRUE(settled);

            const auto requests = server.requests();
            // nullptr target means the case must send nothing, such as an id or link refused for a
            // dot segment.
            ASSERT_EQ(requests.size(), c.target ? 1u : 0u);
            // A nullptr target gives an empty string, which is what the failure line would then
            // hold.
            const QString target = QString::fromUtf8(c.target);
            if (c.target) {
                EXPECT_EQ(requests.front().target, target);
            }
            EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
            EXPECT_EQ(notices,
                      c.notice ? QStringList {QString::fromUtf8(c.notice)} : QStringList());
            // Example: "sources need ok" expects "load book-source-list error. \n\t url=" +
            // baseUrl + "/aggregation-source/by-book?book=b%201%26v%3D9&v=2", a newline, and the
            // raw body.
            const QStringList expectedErrors = c.failurePrefix
                ? QStringList {QString::fromUtf8(c.failurePrefix) + server.baseUrl() + target
                               + QLatin1Char('\n') + QString::fromUtf8(c.body)}
                : QStringList();
            EXPECT_EQ(log.messages(LogLevel::Error), expectedErrors);
            // A warning text must match exactly one warning line. An empty text means no warning
            // line at all.
            if (*c.warning)
                EXPECT_EQ(log.count(LogLevel::Warning, QString::fromUtf8(c.warning)), 1);
            else
                EXPECT_TRUE(log.messages(LogLevel::Warning).isEmpty());
            // A cut request may log only at Debug level or below in LogLevel's numeric order, so
            // cancelling is not reported as a failure.
            if (c.cut) {
                for (const TmwTest::CapturedLine &line : log.lines())
                    EXPECT_LE(int(line.level), int(LogLevel::Debug)) << line.message.toStdString();
            }
        }
    }
};

} // namespace

TEST_F(ChapterRequests, MainServiceSourcesAndTablesOfContents)
{
    const char *sourcesPrefix = "load book-source-list error. \n\t url=";
    const char *summaryPrefix = "load book secondary chapter list error. \n\t url=";
    const char *sourceTocPrefix = "load book source chapter list error. \n\t url=";
    const char *mixTocPrefix = "load book chapter list error. \n\t url=";
    // Ids are percent-escaped, so "b 1&v=9" cannot add its own query member and "s/1?x" stays one
    // segment. A missing msg still raises a notice, with empty text. A summary object, instead of
    // an array, answers empty with a warning and no error line. Ids "." and ".." are refused with
    // a warning but still answer an empty zarazo list.
    run({
        {"three sources in order", sources("5a1b"),
         R"({"ok":true,"sources":[{"_id":"s1"},{"_id":"s2"},{"_id":"s3"}]})",
         "/aggregation-source/by-book?book=5a1b&v=2", "sources:s1,s2,s3", nullptr, nullptr},
        {"ok without sources", sources("5a1b"), R"({"ok":true})",
         "/aggregation-source/by-book?book=5a1b&v=2", "sources:", nullptr, nullptr},
        {"sources need ok", sources("b 1&v=9"), R"({"sources":[{"_id":"s1"}]})",
         "/aggregation-source/by-book?book=b%201%26v%3D9&v=2", "sources:", nullptr, sourcesPrefix},
        {"summary array", secondary("5a1b"), R"([{"_id":"x","name":"X"},{"_id":"y","name":"Y"}])",
         "/toc?view=summary&book=5a1b", "secondary:X,Y", nullptr, nullptr},
        {"summary ok false", secondary("C++"), R"({"msg":"gone","ok":false})",
         "/toc?view=summary&book=C%2B%2B", "secondary:", "gone", summaryPrefix},
        {"summary ok false without msg", secondary("5a1b"), R"({"ok":false})",
         "/toc?view=summary&book=5a1b", "secondary:", "", summaryPrefix},
        {"summary object is no list", secondary("5a1b"), R"({"_id":"x","name":"X"})",
         "/toc?view=summary&book=5a1b", "secondary:", nullptr, nullptr,
         "secondary sources reply is not an array"},
        {"source toc", sourceToc("src1"), R"({"chapters":[{"title":"A"},{"title":"B"}]})",
         "/toc/src1?view=chapters", "zarazo:A,B", nullptr, nullptr},
        {"source toc id is one segment", sourceToc("s/1?x"), R"({"msg":"no","ok":false})",
         "/toc/s%2F1%3Fx?view=chapters", "zarazo:", "no", sourceTocPrefix},
        {"mix toc", mixToc("5a1b"),
         R"({"mixToc":{"chapters":[{"title":"A"},{"title":"B"}]},"ok":true})", "/mix-toc/5a1b",
         "zarazo:A,B", nullptr, nullptr},
        {"mix toc at top", mixToc("5a1b"), R"({"chapters":[{"title":"A"},{"title":"B"}]})",
         "/mix-toc/5a1b", "zarazo:A,B", nullptr, nullptr},
        {"mix toc ok false", mixToc("长夜"), R"({"code":"NOT_FOUND","ok":false})",
         "/mix-toc/%E9%95%BF%E5%A4%9C", "zarazo:", "NOT_FOUND", mixTocPrefix},
        // A "." or ".." id used to leave its segment: "/toc/.." reached the server as "/".
        {"source toc id ..", sourceToc(".."), R"({"chapters":[{"title":"A"}]})", nullptr,
         "zarazo:", nullptr, nullptr, "Id \"..\" cannot be one path segment; nothing requested"},
        {"mix toc id .", mixToc("."), R"({"chapters":[{"title":"A"}]})", nullptr,
         "zarazo:", nullptr, nullptr, "Id \".\" cannot be one path segment; nothing requested"},
        {"dots inside an id stay", sourceToc("..a"), R"({"chapters":[{"title":"A"}]})",
         "/toc/..a?view=chapters", "zarazo:A", nullptr, nullptr},
    });
}

// Regression: a failed sources request answered like an empty list, so the reader took
// the stored place's source for gone and replaced the place.
TEST_F(ChapterRequests, BookSourcesAreAnsweredOnlyByAnOkReplyWithAnOkStatus)
{
    struct Row
    {
        const char *name;
        int status;
        QByteArray body;
        const char *outcome;
        bool answered;
    };
    // Both the status and the ok member decide the flag. A 500 reply still yields its listed
    // sources, but reports them as not answered.
    const Row rows[] = {
        {"ok", 200, R"({"ok":true,"sources":[{"_id":"s1"}]})", "sources:s1", true},
        {"ok listing none", 200, R"({"ok":true,"sources":[]})", "sources:", true},
        {"ok false", 200, R"({"ok":false})", "sources:", false},
        {"not JSON", 502, "<html>bad gateway</html>", "sources:", false},
        // Listed sources are still read; only their absence means nothing.
        {"ok body, error status", 500, R"({"ok":true,"sources":[{"_id":"s1"}]})", "sources:s1",
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Captures the row by reference, which holds because rows outlives the loop.
        server.setHandler(
            [&row](const TmwTest::LoggedRequest &) { return Reply::json(row.body, row.status); });
        int calls = 0;
        QString outcome;
        // Starts opposite to the expected flag, so the check passes only if the callback set it.
        bool answered = !row.answered;
        service->requestBookSources(StubBook::create(QStringLiteral("b1")),
                                    [&](const QList<BookSourcePtr> &sources, bool ok) {
                                        ++calls;
                                        outcome = describe(sources);
                                        answered = ok;
                                    });
        ASSERT_TRUE(settlesAt(calls, 1));
        EXPECT_EQ(outcome, QString::fromLatin1(row.outcome));
        EXPECT_EQ(answered, row.answered);
    }
}

TEST_F(ChapterRequests, MainServiceChapterTexts)
{
    const char *prefix = "load book chapters error. \n\t url=";
    // In a link, "/" and ":" stay as they are, while space, "?", "&", "=", "#" and "%" are
    // escaped, so the whole link stays one path under /chapter/. A failing ok keeps the loaded
    // text. A reply without a chapter warns and leaves the chapter unloaded.
    run({
        {"text fills the chapter",
         chapterText([] { return zarazoChapter("http://book.example/1.html"); }),
         R"({"chapter":{"body":"Night fell."}})", "/chapter/http://book.example/1.html",
         "loaded:Night fell.|One|http://book.example/1.html", nullptr, nullptr},
        {"link characters are escaped",
         chapterText([] { return zarazoChapter("http://book.example/第1章 a+b.html?x=1&y=2#f%"); }),
         R"({"chapter":{"body":"T"},"ok":true})",
         "/chapter/http://book.example/%E7%AC%AC1%E7%AB%A0%20a+b.html%3Fx%3D1%26y%3D2%23f%25",
         "loaded:T|One|http://book.example/第1章 a+b.html?x=1&y=2#f%", nullptr, nullptr},
        {"ok false keeps the loaded text", chapterText([] { return loadedZarazoChapter(); }),
         R"({"code":"GONE","ok":false})", "/chapter/http://book.example/1.html",
         "loaded:Old text|One|http://book.example/1.html", "GONE", prefix},
        {"reply without chapter leaves it as it was",
         chapterText([] { return zarazoChapter("http://book.example/1.html"); }), R"({"ok":true})",
         "/chapter/http://book.example/1.html", "unloaded:|One|http://book.example/1.html", nullptr,
         nullptr, "Chapter reply without content"},
    });
}

TEST_F(ChapterRequests, MainServiceChapterLinksStayInTheChapterPath)
{
    // A "." or ".." segment of a link was resolved against "/chapter/": "../book/hb-001"
    // reached the chapter host as "/book/hb-001". Such a link is refused; an escaped dot
    // has its "%" escaped too and stays a name, as do dots inside names.
    struct Link
    {
        const char *link;
        // For a refused link the case expects an unloaded chapter and a warning naming the link.
        const char *target; // nullptr: refused, nothing requested
    };
    // Example: "%2e%2e/book/hb-001" is sent as "%252e%252e/…" because its "%" is escaped to "%25".
    // The server therefore sees a name, not an escaped dot segment.
    const std::vector<Link> links = {
        {"../book/hb-001", nullptr},
        {"../mix-toc/hb-001", nullptr},
        {"..", nullptr},
        {".", nullptr},
        {"./1.html", nullptr},
        {"http://book.example/a/../../../book/hb-001", nullptr},
        {"http://book.example/a/.", nullptr},
        {"http://book.example/./1.html", nullptr},
        {"a/..", nullptr},
        {"/../x", nullptr},
        {"a.b", "/chapter/a.b"},
        {"http://book.example/1.2.html", "/chapter/http://book.example/1.2.html"},
        {"http://book.example/.../..a/b../.x", "/chapter/http://book.example/.../..a/b../.x"},
        {"%2e%2e/book/hb-001", "/chapter/%252e%252e/book/hb-001"},
        {"a/%2E%2E/%2e/b", "/chapter/a/%252E%252E/%252e/b"},
        {".%2e/x", "/chapter/.%252e/x"},
        {"a/..%2fb", "/chapter/a/..%252fb"},
        {"..?x=1#y", "/chapter/..%3Fx%3D1%23y"},
        {"", "/chapter/"},
    };
    // Each Case keeps only const char* into these arrays. Reserving two per link means push_back
    // never reallocates and never moves texts that earlier cases point into.
    std::vector<QByteArray> texts; // outcomes and warnings the cases point into
    texts.reserve(2 * links.size());
    std::vector<Case> cases;
    for (const Link &l : links) {
        const QByteArray link(l.link);
        texts.push_back((l.target ? "loaded:T|One|" : "unloaded:|One|") + link);
        const char *outcome = texts.back().constData();
        // An allowed link gets an empty array, whose constData is "", so run expects no warning.
        texts.push_back(l.target ? QByteArray()
                                 : "Chapter link \"" + link
                                + "\" has a \".\" or \"..\" segment; nothing requested");
        // The lambda copies the literal's pointer, and the literal outlives the case.
        cases.push_back({l.link, chapterText([link = l.link] { return zarazoChapter(link); }),
                         R"({"chapter":{"body":"T"},"ok":true})", l.target, outcome, nullptr,
                         nullptr, texts.back().constData()});
    }
    run(cases);
}

TEST_F(ChapterRequests, SiteListsAndTexts)
{
    // Title and author are sent escaped, with "&" as %26, so "A&B" stays one value.
    APISogouBookRequest byName;
    byName.title(QStringLiteral("长夜 C++")).author(QStringLiteral("A&B"));
    APISogouBookRequest byId;
    // With a sourceBookId set, only md=md1 is sent and the title is dropped.
    byId.title(QStringLiteral("ignored")).sourceBookId(QStringLiteral("md1"));
    // A missing success or err counts as failure, with an empty notice. Leidian accepts only "OK"
    // in upper case. A list reply without "book.md" leaves the Sogou id empty, as in "sogou[]:".
    run({
        {"easou list", easouList("g1", "n&1"),
         R"({"items":[{"chapter_name":"E1"},{"chapter_name":"E2"}],"success":true})",
         "/api/bookapp/chapter_list.m?gid=g1&nid=n%261&size=100000&cid=eef_", "easou:E1,E2",
         nullptr, nullptr},
        {"easou list failure", easouList("g1", "n1"), R"({"errorlog":"busy","success":false})",
         "/api/bookapp/chapter_list.m?gid=g1&nid=n1&size=100000&cid=eef_", "easou:", "busy",
         "load easou-book-chapter-list error. \n\t url="},
        {"easou list without success", easouList("g1", "n1"),
         R"({"items":[{"chapter_name":"E1"}]})",
         "/api/bookapp/chapter_list.m?gid=g1&nid=n1&size=100000&cid=eef_", "easou:", "",
         "load easou-book-chapter-list error. \n\t url="},
        {"easou text", easouText(), R"({"content":"Easou text","success":true})",
         "/api/bookapp/chapter.m?gid=g1&nid=n1&sort=3&chapter_name="
         "%E7%AC%AC%E4%B8%80%E7%AB%A0%20C%2B%2B%20A%26B&cid=eef_",
         "loaded:Easou text|第一章 C++ A&B|e1", nullptr, nullptr},
        {"easou text without success", easouText(), R"({"content":"Easou text"})",
         "/api/bookapp/chapter.m?gid=g1&nid=n1&sort=3&chapter_name="
         "%E7%AC%AC%E4%B8%80%E7%AB%A0%20C%2B%2B%20A%26B&cid=eef_",
         "unloaded:|第一章 C++ A&B|e1", "", "load easou-book-chapter error. \n\t url="},
        {"easou text without content", easouText(), R"({"success":true})",
         "/api/bookapp/chapter.m?gid=g1&nid=n1&sort=3&chapter_name="
         "%E7%AC%AC%E4%B8%80%E7%AB%A0%20C%2B%2B%20A%26B&cid=eef_",
         "unloaded:|第一章 C++ A&B|e1", nullptr, nullptr, "Chapter reply without content"},
        {"leidian list", leidianList("ld 1"), R"({"result":[{"title":"L1"},{"title":"L2"}]})",
         "/ebook/detail/index.php?c=ebook&a=chapterlist&bid=ld%201&total=100000", "leidian:L1,L2",
         nullptr, nullptr},
        {"leidian text", leidianText(), R"({"content":"Leidian text","err":"OK"})",
         "/index.php?c=ebook&a=chapterData&fmt=json&bid=ld%201&idx=7",
         "loaded:Leidian text|Seven|l7", nullptr, nullptr},
        {"leidian err in lower case", leidianText(), R"({"content":"Leidian text","err":"ok"})",
         "/index.php?c=ebook&a=chapterData&fmt=json&bid=ld%201&idx=7", "unloaded:|Seven|l7", "ok",
         "load leidian book chapter error. \n\t url="},
        {"leidian without err", leidianText(), R"({"content":"Leidian text"})",
         "/index.php?c=ebook&a=chapterData&fmt=json&bid=ld%201&idx=7", "unloaded:|Seven|l7", "",
         "load leidian book chapter error. \n\t url="},
        {"sogou list by name", sogouList(byName),
         R"({"book":{"md":"md9"},"chapter":[{"name":"S1"},{"name":"S2"}]})",
         "/http_interface/getDirData.php?bookname=%E9%95%BF%E5%A4%9C%20C%2B%2B&author=A%26B",
         "sogou[md9]:S1,S2", nullptr, nullptr},
        {"sogou list by id", sogouList(byId), R"({"chapter":[]})",
         "/http_interface/getDirData.php?md=md1", "sogou[]:", nullptr, nullptr},
        {"sogou text", sogouText("http://s.example/1.html?a=b"),
         R"({"content":[{"block":"Sogou text"},{"block":"more"}]})",
         "/http_interface/getContData.php?md=m1&url=http%3A%2F%2Fs.example%2F1.html%3Fa%3Db",
         "loaded:Sogou text|S1|http://s.example/1.html?a=b", nullptr, nullptr},
        {"sogou reply without content", sogouText("http://s.example/1.html"), R"({"msg":"x"})",
         "/http_interface/getContData.php?md=m1&url=http%3A%2F%2Fs.example%2F1.html",
         "unloaded:|S1|http://s.example/1.html", nullptr, nullptr, "Chapter reply without content"},
    });
}

TEST_F(ChapterRequests, CutRequestsAnswerWithoutAWord)
{
    // A cut chapter text logged "Chapter reply without content" as a warning, as if the
    // host had failed.
    run({
        {"cut text keeps the loaded text", chapterText([] { return loadedZarazoChapter(); }), "{}",
         "/chapter/http://book.example/1.html", "loaded:Old text|One|http://book.example/1.html",
         nullptr, nullptr, "", true},
        {"cut sogou text", sogouText("http://s.example/1.html"), "{}",
         "/http_interface/getContData.php?md=m1&url=http%3A%2F%2Fs.example%2F1.html",
         "unloaded:|S1|http://s.example/1.html", nullptr, nullptr, "", true},
        {"cut easou text", easouText(), "{}",
         "/api/bookapp/chapter.m?gid=g1&nid=n1&sort=3&chapter_name="
         "%E7%AC%AC%E4%B8%80%E7%AB%A0%20C%2B%2B%20A%26B&cid=eef_",
         "unloaded:|第一章 C++ A&B|e1", nullptr, nullptr, "", true},
        {"cut mix toc", mixToc("5a1b"), "{}", "/mix-toc/5a1b", "zarazo:", nullptr, nullptr, "",
         true},
        {"cut sources", sources("5a1b"), "{}", "/aggregation-source/by-book?book=5a1b&v=2",
         "sources:", nullptr, nullptr, "", true},
    });
}

TEST_F(ChapterRequests, FailedTransfersStillAnswerWithTheSiteClass)
{
    // Nothing answers: every request ends in its failure value, exactly once.
    API::setHostsForTesting(QStringLiteral("http://127.0.0.1:9"));
    LogCapture log;
    std::vector<QString> outcomes;
    // Declared outside the lambdas below, which capture them by reference, so they outlive every
    // callback.
    const auto chapter = zarazoChapter("http://book.example/1.html");
    const auto sogou = sogouChapter("http://s.example/1.html");
    const std::vector<Start> starts = {
        sources("b1"),
        secondary("b1"),
        mixToc("b1"),
        sogouList(APISogouBookRequest().title("t")),
        leidianList("l1"),
        easouList("g", "n"),
        [&chapter](APIBookChapterService &s, Done done) {
            s.requestZarazoBookChapter(chapter, [done, &chapter] { done(describe(chapter)); });
        },
        [&sogou](APIBookChapterService &s, Done done) {
            s.requestSogouBookChapter(APISogouBookChapterRequest(APISogouBookRequest(), sogou),
                                      [done, &sogou] { done(describe(sogou)); });
        },
    };
    // All requests start together and complete in no fixed order.
    for (const Start &start : starts)
        start(*service, [&outcomes](const QString &o) { outcomes.push_back(o); });
    const int expected = static_cast<int>(starts.size());
    // Waits for at least one answer per request. The extra spin then lets a second answer from any
    // request show up as a surplus entry.
    ASSERT_TRUE(TmwTest::waitUntil([&] { return static_cast<int>(outcomes.size()) >= expected; }));
    TmwTest::spinFor(50);
    // Sorted because completion order varies; the expected list is in sorted order.
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes,
              (std::vector<QString> {
                  QStringLiteral("easou:"),
                  QStringLiteral("leidian:"),
                  QStringLiteral("secondary:"),
                  QStringLiteral("sogou[]:"),
                  QStringLiteral("sources:"),
                  QStringLiteral("unloaded:|One|http://book.example/1.html"),
                  QStringLiteral("unloaded:|S1|http://s.example/1.html"),
                  QStringLiteral("zarazo:"),
              }));
    // Each of the 8 transfers logs one "request error :" line.
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("request error :")), expected);
    // Only the two requests whose tests fail on null write a failure line.
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("load book-source-list error.")), 1);
    // The easou list is the second request that writes a failure line.
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("load easou-book-chapter-list error.")), 1);
}
