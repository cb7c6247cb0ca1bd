#pragma once

#include <TmwReader/Source/AbstractHtmlBookSourceReader.h>

#include <memory>

// The web search for the book's title (a page opened in the browser).
class BaiduBookSourceReader final : public AbstractHtmlBookSourceReader
{
public:
    BaiduBookSourceReader(ConstructionKey key, const BookPtr &book);

    static std::shared_ptr<BaiduBookSourceReader> create(const BookPtr &book);

    // The page for a title: the configured host, "/s?wd=" and the title as one
    // query value.
    static QString pageAddress(const QString &title);
};
