/*
 * Tests the two web-page readers, search and forum, built from a book alone. It checks their
 * source record, link, type, translated name and icon, and their equality. It also checks that a
 * title of any content lands URL-escaped as the single query value, and that a list load ends
 * empty without any service request.
 */
#include "ReaderTestSupport.h"

#include <TmwReader/Source/BaiduBookSourceReader.h>
#include <TmwReader/Source/BaiduTiebaBookSourceReader.h>
#include <TmwReader/Source/WebPageHosts_p.h>

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace ReaderTest;

namespace {

using WebPageReadersTest = ServiceTest;

} // namespace

// The expected link is host plus path plus the percent-encoded title, so "My Book" becomes
// "My%20Book".
TEST_F(WebPageReadersTest, SourceRecordsAndLinks)
{
    const auto theBook = book("b1", "My Book");
    const auto search = BaiduBookSourceReader::create(theBook);
    const auto forum = BaiduTiebaBookSourceReader::create(theBook);
    struct Case
    {
        AbstractBookSourceReaderPtr reader;
        const char *source;
        PagorinSourceType type;
        QString host;
        const char *path;
    };
    const Case cases[] = {
        {search, "baidu", PagorinSourceType::BAIDU, WebPageHosts::webSearch(), "/s?wd="},
        {forum, "tieba", PagorinSourceType::TIEBA, WebPageHosts::forum(), "/f?kw="},
    };
    for (const Case &c : cases) {
        const BookSourcePtr record = c.reader->source();
        EXPECT_EQ(record->id(), "b1");
        EXPECT_EQ(record->source(), c.source);
        EXPECT_TRUE(record->sourceId().isEmpty());
        EXPECT_EQ(record->link(), c.host + c.path + "My%20Book");
        EXPECT_TRUE(c.reader->isHtml());
        EXPECT_EQ(c.reader->sourceType(), c.type);
        // The name is the translation of "BookSource_" plus the source, e.g. "BookSource_tieba"
        // for the forum reader.
        EXPECT_EQ(c.reader->name(), qtTrId(QByteArray("BookSource_") + c.source));
        EXPECT_FALSE(c.reader->image().isNull());
    }
    // A second search reader for the same book compares equal, while a reader of the other kind
    // does not.
    EXPECT_TRUE(search->equals(BaiduBookSourceReader::create(theBook).get()));
    EXPECT_FALSE(search->equals(forum.get()));
}

TEST_F(WebPageReadersTest, TitleIsOneQueryValue)
{
    struct Case
    {
        QString title;
        QString escaped;
    };
    // Each title holds a character that would otherwise split or end the query (&, =, #, +), or is
    // non-ASCII, or is empty; the empty title leaves a link ending in a bare "/s?wd=".
    const QList<Case> cases {
        {"A&B", "A%26B"},
        {QStringLiteral("\u6597\u7834"), "%E6%96%97%E7%A0%B4"},
        {"", ""},
        {"a=b#c+d", "a%3Db%23c%2Bd"},
    };
    for (const Case &c : cases) {
        const QString link = BaiduBookSourceReader::create(book("b", c.title))->source()->link();
        EXPECT_TRUE(link.endsWith("/s?wd=" + c.escaped)) << link.toStdString();
        // Read back as a URL, the query holds exactly one value: the whole title.
        const QUrlQuery query(QUrl(link).query());
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        EXPECT_EQ(query.queryItemValue("wd", QUrl::FullyDecoded), c.title);
        const QString forumLink
            = BaiduTiebaBookSourceReader::create(book("b", c.title))->source()->link();
        EXPECT_TRUE(forumLink.endsWith("/f?kw=" + c.escaped)) << forumLink.toStdString();
    }
}

TEST_F(WebPageReadersTest, AskedToLoadGivesAnEmptyListWithoutARequest)
{
    const auto reader = BaiduTiebaBookSourceReader::create(book("b1", "T"));
    NoticeRecorder notices;
    BookReadRecord record;
    // A saved position of chapter 2 is applied before the forced load, yet the reader still ends
    // with no chapters.
    record.setChapterIndex(2);
    reader->fromRecord(record);
    reader->loadReaderChapterList(true);
    EXPECT_TRUE(reader->chapters().isEmpty());
    // A count of zero means the load was settled without the service issuing any request.
    EXPECT_EQ(service->count(), 0);
    EXPECT_EQ(notices.count(ChapterListDidLoadedNotification), 2);
    EXPECT_EQ(notices.count(ChapterRequestLoadingNotification), 0);
}

TEST(WebPageHostsTest, HostsAreBaseAddresses)
{
    EXPECT_TRUE(WebPageHosts::webSearch().startsWith("http"));
    EXPECT_TRUE(WebPageHosts::forum().startsWith("http"));
}
