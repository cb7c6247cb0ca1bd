#pragma once

#include <TmwReader/Source/AbstractBookSourceReader.h>

// Base of the sources that are web pages about the book rather than chapter
// sources: the page address is the source's link(), which the window opens in the
// browser. Nothing is fetched: asked to load anyway, the reader ends with an empty
// list without a request.
class AbstractHtmlBookSourceReader : public AbstractBookSourceReader
{
public:
    bool isHtml() const override;

protected:
    // Source record: id = the book's id, source = the kind's text, link = url.
    AbstractHtmlBookSourceReader(ConstructionKey key, const BookPtr &book, const QString &url,
                                 PagorinSourceType type, const char *className);
};
