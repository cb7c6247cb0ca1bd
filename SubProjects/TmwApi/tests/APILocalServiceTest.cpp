/*
 * Tests the fixture-backed local service: a fixture request answers exactly once, never from
 * inside the requesting call and always on the GUI thread. The answer is the parsed JSON, or a
 * null value for names that are unknown, whose content does not parse, or that are refused. The
 * fetch helper records into a FixtureOutcome whether the callback ran while requestFixture was
 * still on the stack, which separates a deferred answer from a synchronous one. A last test checks
 * that every request on the chapter service is dropped without a callback.
 */
#include <TmwApi/Models/APIEasouBookChapter.h>
#include <TmwApi/Models/APILeidianBookChapter.h>
#include <TmwApi/Models/APISogouBookChapter.h>
#include <TmwApi/Models/APIZarazoBookChapter.h>
#include <TmwApi/Requests/APIEasouBookChapterRequest.h>
#include <TmwApi/Requests/APILeidianBookChapterRequest.h>
#include <TmwApi/Requests/APISogouBookChapterRequest.h>
#include <TmwApi/Services/Impl/APILocalService.h>
#include <TmwCore/Utils/SoftAssert.h>

#include "ApiTestSupport.h"
#include "HttpTestSupport.h"
#include "support/LogCapture.h"
#include "support/StubBook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Shared by fetch and its callback, which captures it by reference; it must outlive the deferred
// answer, so each test waits for the answer within the outcome's scope.
struct FixtureOutcome
{
    int calls = 0;
    // True only while fetch is inside requestFixture, so a callback that sees it set ran
    // synchronously.
    bool inCall = false;
    // Sticky: once any callback sees inCall, this stays true even if later callbacks come after
    // the call.
    bool duringCall = false;
    // Starts true and is ANDed with each callback's thread check, so a single off-thread answer
    // turns it false for good.
    bool onGuiThread = true;
    JSON fixture;
};

void fetch(const APILocalService &service, const QString &name, FixtureOutcome &outcome)
{
    outcome.inCall = true;
    // Each answer increments calls, so a second answer shows up as a count of 2 rather than
    // overwriting quietly.
    service.requestFixture(name, [&outcome](const JSON &fixture) {
        ++outcome.calls;
        outcome.duringCall = outcome.duringCall || outcome.inCall;
        outcome.onGuiThread = outcome.onGuiThread && isGuiThread();
        outcome.fixture = fixture;
    });
    // Cleared only after the call returns; a deferred callback then sees false and leaves
    // duringCall false.
    outcome.inCall = false;
}

} // namespace

TEST(APILocalService, FixturesAnswerOnceOnTheGuiThreadAfterTheCall)
{
    const APILocalService service;
    struct Case
    {
        const char *name;
        const char *expected; // nullptr: JSON null
    };
    // One fixture that parses and two that answer null: a name with no fixture behind it, and one
    // whose content is not JSON.
    const Case cases[] = {
        {"frame-sample",
         R"({"books":[{"_id":"fx-1","title":"Lantern Harbour"},{"_id":"fx-2","title":"The Salt Road"}]})"},
        {"no-such-fixture", nullptr},
        {"frame-broken", nullptr},
    };
    for (const Case &c : cases) {
        FixtureOutcome outcome;
        fetch(service, QString::fromLatin1(c.name), outcome);
        // ASSERT so that a missing answer stops the case before reading the outcome; the count
        // must settle at one.
        ASSERT_TRUE(ApiTest::settlesAt(outcome.calls, 1)) << c.name;
        EXPECT_FALSE(outcome.duringCall) << c.name;
        EXPECT_TRUE(outcome.onGuiThread) << c.name;
        if (c.expected)
            EXPECT_EQ(outcome.fixture, ApiTest::json(c.expected)) << c.name;
        else
            EXPECT_TRUE(outcome.fixture.isNull()) << c.name;
    }
}

TEST(APILocalService, FixtureNamesOutsideThePlainSetAreRefused)
{
    // Each name breaks the plain set in a different way: a parent step, a subdirectory path, an
    // extension, an empty name, a space, an absolute path, a trailing newline and non-ASCII
    // letters.
    const char *refused[] = {"../frame-sample",
                             "Fixtures/../frame-sample",
                             "frame-sample.json",
                             "",
                             "a b",
                             "/etc/passwd",
                             "frame-sample\n",
                             "名字"};
    for (const char *name : refused)
        EXPECT_FALSE(APILocalService::isFixtureName(QString::fromUtf8(name))) << name;
    // Accepted names are made of ASCII letters, digits, hyphen and underscore, with upper case
    // allowed.
    for (const char *name : {"frame-sample", "random_books", "A-1"})
        EXPECT_TRUE(APILocalService::isFixtureName(QString::fromLatin1(name))) << name;

    // A refused name still answers once, with nothing.
    TmwTest::LogCapture log;
    const APILocalService service;
    FixtureOutcome outcome;
    // isFixtureName refuses this path, so the request answers null with one warning instead of
    // reading the file.
    fetch(service, QStringLiteral("../TmwApi/Fixtures/frame-sample"), outcome);
    ASSERT_TRUE(ApiTest::settlesAt(outcome.calls, 1));
    EXPECT_TRUE(outcome.fixture.isNull());
    EXPECT_EQ(log.count(LogLevel::Warning, QStringLiteral("Fixture name refused")), 1);
}

TEST(APILocalService, ChapterRequestsNeverAnswer)
{
    APILocalService service;
    // Loading the first chapter is on by default; the setter only flips the flag and is not
    // exercised further.
    EXPECT_TRUE(service.loadFirstChapter());
    service.setLoadFirstChapter(false);
    EXPECT_FALSE(service.loadFirstChapter());

    // Every request below, across all source families, shares one counter; after the event loop
    // spins, the count must still be zero, meaning none of them ever answers.
    APIBookChapterService &chapters = service.chapterService();
    int calls = 0;
    const auto book = TmwTest::StubBook::create(QStringLiteral("b1"));
    const auto listCallback = [&calls](const BookChapterListPtr &) { ++calls; };
    const auto chapterCallback = [&calls] { ++calls; };
    chapters.requestBookSources(book, [&calls](const QList<BookSourcePtr> &, bool) { ++calls; });
    chapters.requestZarazoBookSources(
        book, [&calls](const QList<SecondaryBookSourcePtr> &, bool) { ++calls; });
    chapters.requestZarazoSourceChapterList(QStringLiteral("s1"), listCallback);
    chapters.requestZarazoBookChapterList(book, listCallback);
    chapters.requestZarazoBookChapter(APIZarazoBookChapter::create(), chapterCallback);
    chapters.requestEasouBookChapterList(APIEasouBookRequest(), listCallback);
    chapters.requestEasouBookChapter(
        APIEasouBookChapterRequest(APIEasouBookRequest(), APIEasouBookChapter::create()),
        chapterCallback);
    chapters.requestLeidianBookChapterList(APILeidianBookRequest(), listCallback);
    chapters.requestLeidianBookChapter(
        APILeidianBookChapterRequest(APILeidianBookRequest(), APILeidianBookChapter::create()),
        chapterCallback);
    chapters.requestSogouBookChapterList(APISogouBookRequest(), listCallback);
    chapters.requestSogouBookChapter(
        APISogouBookChapterRequest(APISogouBookRequest(), APISogouBookChapter::create()),
        chapterCallback);
    // A fixed wait, since an answer is not expected and there is no event to wait for.
    TmwTest::spinFor(300);
    EXPECT_EQ(calls, 0);
}
