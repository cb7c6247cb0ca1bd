/*
 * Builds the web-search page reader. Its constructor hands the base the search address for the
 * book's title under the BAIDU kind, and sets the reader's icon. A null book searches an empty
 * title.
 */
#include <TmwReader/Source/BaiduBookSourceReader.h>

#include <TmwCore/Utils/Strings.h>
#include <TmwReader/Source/ReaderImages_p.h>
#include <TmwReader/Source/WebPageHosts_p.h>

BaiduBookSourceReader::BaiduBookSourceReader(ConstructionKey key, const BookPtr &book)
    : AbstractHtmlBookSourceReader(key, book, pageAddress(book ? book->title() : QString()),
                                   PagorinSourceType::BAIDU, "BaiduBookSourceReader")
{
    // Only the icon is set here; the kind and the source record come from the base constructor.
    setImage(ReaderImages::named(QStringLiteral("mode_baidu")));
}

std::shared_ptr<BaiduBookSourceReader> BaiduBookSourceReader::create(const BookPtr &book)
{
    return std::make_shared<BaiduBookSourceReader>(ConstructionKey(), book);
}

QString BaiduBookSourceReader::pageAddress(const QString &title)
{
    // One query value: a title such as "A&B" must not end the value early.
    return WebPageHosts::webSearch() + QStringLiteral("/s?wd=")
        + Strings::encodeQueryComponent(title);
}
