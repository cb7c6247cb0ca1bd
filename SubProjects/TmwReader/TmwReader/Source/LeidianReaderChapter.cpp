/*
 * Wraps a book chapter so that reading its content turns Leidian paragraph markup into line
 * breaks.
 */
#include <TmwReader/Source/LeidianReaderChapter.h>

LeidianReaderChapter::LeidianReaderChapter(ConstructionKey key, qint64 index,
                                           BookChapterPtr chapter)
    : ReaderChapter(key, index, std::move(chapter), "LeidianReaderChapter")
{ }

std::shared_ptr<LeidianReaderChapter> LeidianReaderChapter::create(qint64 index,
                                                                   const BookChapterPtr &chapter)
{
    return std::make_shared<LeidianReaderChapter>(ConstructionKey(), index, chapter);
}

QString LeidianReaderChapter::content() const
{
    QString text = ReaderChapter::content();
    // Example: "<p>a</p><p>b</p>" becomes "<p>a\nb</p>", then "a\nb</p>" once "<p>" is removed,
    // then "a\nb\n".
    text.replace(QStringLiteral("</p><p>"), QStringLiteral("\n"));
    text.replace(QStringLiteral("<p></p>"), QStringLiteral("\n"));
    text.remove(QStringLiteral("<p>"));
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"));
    return text;
}
