/*
 * Tests the chapter requests of the Leidian, Sogou and Easou sites. Each one copies its book
 * request's fields and the chapter's fields when it is built, so later changes to either do not
 * reach it, yet it keeps a pointer to the chapter object itself. Setters return the request for
 * chaining. A chapter from another site's list is refused: the request holds no chapter and a
 * warning is logged.
 */
#include <TmwApi/Models/APIEasouBookChapterList.h>
#include <TmwApi/Models/APILeidianBookChapterList.h>
#include <TmwApi/Models/APISogouBookChapterList.h>
#include <TmwApi/Models/APIZarazoBookChapterList.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>

#include "ApiTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"

#include <gtest/gtest.h>

using ApiTest::json;

TEST(LeidianRequests, ChapterRequestCopiesAtCreation)
{
    APILeidianBookRequest book;
    EXPECT_EQ(&book.bookId(QStringLiteral("ld-1")), &book);
    const auto list = APILeidianBookChapterList::create(
        json(R"({"result":[{"index":7,"title":"a","src":"s"}]})"));

    // The index 7 is copied from the chapter here, when the request is built.
    APILeidianBookChapterRequest request(book, list->chapters().at(0));
    EXPECT_EQ(request.bookId(), QStringLiteral("ld-1"));
    EXPECT_EQ(request.index(), 7);
    EXPECT_EQ(request.chapter(), list->chapters().at(0));

    book.bookId(QStringLiteral("ld-2"));
    // Changing the book request or the chapter afterwards leaves the copied id and index as they
    // were.
    request.chapter()->setIndex(8);
    EXPECT_EQ(request.bookId(), QStringLiteral("ld-1"));
    EXPECT_EQ(request.index(), 7);
    EXPECT_EQ(&request.index(9), &request);
    EXPECT_EQ(request.index(), 9);

    // A value: a copy is independent but shares the chapter object.
    APILeidianBookChapterRequest copy = request;
    copy.index(1);
    EXPECT_EQ(request.index(), 9);
    EXPECT_EQ(copy.chapter(), request.chapter());
}

TEST(SogouRequests, SourceBookIdStates)
{
    const auto book = TmwTest::StubBook::create(QStringLiteral("b"), QStringLiteral("Title"));
    struct Case
    {
        const char *id;
        bool has;
    };
    // Only an empty id counts as missing; a single space counts as present.
    for (const Case &c : {Case {"", false}, Case {"sg", true}, Case {" ", true}}) {
        const APISogouBookRequest request
            = APISogouBookRequest().book(*book).sourceBookId(QString::fromLatin1(c.id));
        EXPECT_EQ(request.hasSourceBookId(), c.has) << c.id;
        EXPECT_EQ(request.title(), QStringLiteral("Title"));
    }
    EXPECT_FALSE(APISogouBookRequest().hasSourceBookId());

    APISogouBookRequest request;
    // Setting the book afterwards keeps the source id but takes the author from the stub, which
    // has none.
    request.sourceBookId(QStringLiteral("kept")).author(QStringLiteral("A"));
    EXPECT_EQ(&request.book(*book), &request);
    EXPECT_EQ(request.sourceBookId(), QStringLiteral("kept"));
    EXPECT_EQ(request.author(), QString()); // the stub book has no author
}

TEST(SogouRequests, ChapterRequestCopiesAtCreation)
{
    APISogouBookRequest book;
    book.title(QStringLiteral("T")).author(QStringLiteral("A")).sourceBookId(QStringLiteral("s1"));
    const auto list
        = APISogouBookChapterList::create(json(R"({"chapter":[{"name":"n","url":"u"}]})"));
    // The source id is copied at creation, so changing it to s2 afterwards does not reach the
    // request.
    const APISogouBookChapterRequest request(book, list->chapters().at(0));
    book.sourceBookId(QStringLiteral("s2"));
    EXPECT_EQ(request.sourceBookId(), QStringLiteral("s1"));
    EXPECT_EQ(request.title(), QStringLiteral("T"));
    EXPECT_EQ(request.author(), QStringLiteral("A"));
    EXPECT_EQ(request.chapter()->url(), QStringLiteral("u"));
}

TEST(EasouRequests, ChapterRequestCopiesAndReplaces)
{
    const APIEasouBookRequest book
        = APIEasouBookRequest().gid(QStringLiteral("g")).nid(QStringLiteral("n"));
    EXPECT_EQ(book.gid(), QStringLiteral("g"));
    EXPECT_EQ(book.nid(), QStringLiteral("n"));
    const auto list = APIEasouBookChapterList::create(json(
        R"({"items":[{"sort":5,"chapter_name":"Five","curl":"c5"},{"sort":6,"chapter_name":"Six"}]})"));

    APIEasouBookChapterRequest request(book, list->chapters().at(0));
    EXPECT_EQ(request.gid(), QStringLiteral("g"));
    EXPECT_EQ(request.nid(), QStringLiteral("n"));
    EXPECT_EQ(request.sort(), 5);
    EXPECT_EQ(request.title(), QStringLiteral("Five"));

    // Renaming changes only the request; the chapter keeps "Five".
    EXPECT_EQ(&request.title(QStringLiteral("Renamed")), &request);
    EXPECT_EQ(request.title(), QStringLiteral("Renamed"));
    EXPECT_EQ(request.chapter()->title(), QStringLiteral("Five"));
    EXPECT_EQ(&request.sort(50), &request);

    // Taking a new chapter reads its sort and title again, replacing both the renamed title and
    // the sort of 50.
    request.takeChapter(list->chapters().at(1));
    EXPECT_EQ(request.chapter(), list->chapters().at(1));
    EXPECT_EQ(request.sort(), 6);
    EXPECT_EQ(request.title(), QStringLiteral("Six"));

    // Setting a new book replaces gid and nid.
    EXPECT_EQ(
        &request.book(APIEasouBookRequest().gid(QStringLiteral("g2")).nid(QStringLiteral("n2"))),
        &request);
    EXPECT_EQ(request.gid(), QStringLiteral("g2"));
    EXPECT_EQ(request.nid(), QStringLiteral("n2"));
}

TEST(SiteRequests, ChapterOfAnotherSiteIsRefused)
{
    const auto zarazo = APIZarazoBookChapterList::create(json(R"({"chapters":[{"title":"z"}]})"));
    const BookChapterPtr foreign = zarazo->chapters().at(0);
    TmwTest::LogCapture log(LogLevel::Warning);

    // A chapter from another site is dropped, but the book's fields are still copied.
    const APIEasouBookChapterRequest easou(APIEasouBookRequest().gid(QStringLiteral("g")), foreign);
    EXPECT_EQ(easou.chapter(), nullptr);
    EXPECT_EQ(easou.title(), QString());
    EXPECT_EQ(easou.gid(), QStringLiteral("g"));
    EXPECT_EQ(APILeidianBookChapterRequest(APILeidianBookRequest(), foreign).chapter(), nullptr);
    EXPECT_EQ(APISogouBookChapterRequest(APISogouBookRequest(), foreign).chapter(), nullptr);
    // One warning for each of the three refused chapters.
    EXPECT_EQ(log.messages(LogLevel::Warning).size(), 3);
}
