#pragma once

#include <TmwReader/Source/AbstractHtmlBookSourceReader.h>

#include <memory>

// The forum named after the book's title (a page opened in the browser).
class BaiduTiebaBookSourceReader final : public AbstractHtmlBookSourceReader
{
public:
    BaiduTiebaBookSourceReader(ConstructionKey key, const BookPtr &book);

    static std::shared_ptr<BaiduTiebaBookSourceReader> create(const BookPtr &book);

    // The page for a title: the configured host, "/f?kw=" and the title as one
    // query value.
    static QString pageAddress(const QString &title);
};
