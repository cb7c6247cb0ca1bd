/*
 * Builds the forum page reader. Its constructor hands the base the forum address for the book's
 * title under the TIEBA kind, and sets the reader's icon. A null book gives an empty title.
 */
#include <TmwReader/Source/BaiduTiebaBookSourceReader.h>

#include <TmwCore/Utils/Strings.h>
#include <TmwReader/Source/ReaderImages_p.h>
#include <TmwReader/Source/WebPageHosts_p.h>

BaiduTiebaBookSourceReader::BaiduTiebaBookSourceReader(ConstructionKey key, const BookPtr &book)
    : AbstractHtmlBookSourceReader(key, book, pageAddress(book ? book->title() : QString()),
                                   PagorinSourceType::TIEBA, "BaiduTiebaBookSourceReader")
{
    setImage(ReaderImages::named(QStringLiteral("mode_tieba")));
}

std::shared_ptr<BaiduTiebaBookSourceReader> BaiduTiebaBookSourceReader::create(const BookPtr &book)
{
    return std::make_shared<BaiduTiebaBookSourceReader>(ConstructionKey(), book);
}

// This address has the same shape as the web-search one, but uses the forum host and the kw query
// key in place of wd.
QString BaiduTiebaBookSourceReader::pageAddress(const QString &title)
{
    // One query value: a title such as "A&B" must not end the value early.
    return WebPageHosts::forum() + QStringLiteral("/f?kw=") + Strings::encodeQueryComponent(title);
}
