/*
 * Checks WebFetch::isWebUrl. Only http and https addresses with a host are accepted, in either
 * letter case and with or without a port or query. Other schemes, bare paths, empty text and
 * hostless or malformed addresses are refused.
 */
#include <TmwCore/Utils/WebFetch.h>

#include <QUrl>

#include <gtest/gtest.h>

TEST(WebFetch, OnlyHttpAddressesWithAHostAreFetched)
{
    const struct
    {
        const char *address;
        bool fetched;
    } cases[] = {
        {.address = "http://books.example/a.png", .fetched = true},
        {.address = "https://127.0.0.1:8080/api?q=1", .fetched = true},
        {.address = "HTTPS://books.example", .fetched = true},
        {.address = "", .fetched = false},
        {.address = "books.example/a.png", .fetched = false},
        {.address = "http:///no-host", .fetched = false},
        {.address = "ftp://books.example/a.png", .fetched = false},
        {.address = "file:///etc/passwd", .fetched = false},
        {.address = "qrc:/TmwCore/images/feed_add_empty_img.png", .fetched = false},
        {.address = "data:image/png;base64,AAAA", .fetched = false},
        {.address = "http://exa mple.com", .fetched = false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebFetch::isWebUrl(QUrl(c.address, QUrl::StrictMode)), c.fetched) << c.address;
}
