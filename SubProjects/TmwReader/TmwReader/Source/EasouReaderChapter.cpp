/*
 * Wraps a book chapter so that reading its content turns Easou paragraph markup into line breaks.
 */
#include <TmwReader/Source/EasouReaderChapter.h>

EasouReaderChapter::EasouReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter)
    : ReaderChapter(key, index, std::move(chapter), "EasouReaderChapter")
{ }

std::shared_ptr<EasouReaderChapter> EasouReaderChapter::create(qint64 index,
                                                               const BookChapterPtr &chapter)
{
    return std::make_shared<EasouReaderChapter>(ConstructionKey(), index, chapter);
}

QString EasouReaderChapter::content() const
{
    QString text = ReaderChapter::content();
    // Example: "<p>a</p><p>b</p>" loses its opening tags to become "a</p>b</p>". Each closing tag
    // then becomes a newline, giving "a\nb\n".
    text.remove(QStringLiteral("<p>"));
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"));
    return text;
}
