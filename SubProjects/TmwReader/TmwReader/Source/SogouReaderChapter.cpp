/*
 * Wraps a book chapter so that reading its content drops the two line breaks Sogou texts open
 * with.
 */
#include <TmwReader/Source/SogouReaderChapter.h>

SogouReaderChapter::SogouReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter)
    : ReaderChapter(key, index, std::move(chapter), "SogouReaderChapter")
{ }

std::shared_ptr<SogouReaderChapter> SogouReaderChapter::create(qint64 index,
                                                               const BookChapterPtr &chapter)
{
    return std::make_shared<SogouReaderChapter>(ConstructionKey(), index, chapter);
}

QString SogouReaderChapter::content() const
{
    const QString text = ReaderChapter::content();
    // Only one leading pair is dropped: "\n\n\nx" becomes "\nx", and "\nx" is left unchanged.
    if (text.startsWith(QStringLiteral("\n\n")))
        return text.mid(2);
    return text;
}
