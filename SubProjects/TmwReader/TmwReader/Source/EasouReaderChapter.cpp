#include <TmwReader/Source/EasouReaderChapter.h>

EasouReaderChapter::EasouReaderChapter(ConstructionKey key, qint64 index, BookChapterPtr chapter)
    : ReaderChapter(key, index, std::move(chapter), "EasouReaderChapter")
{ }

std::shared_ptr<EasouReaderChapter>
EasouReaderChapter::create(qint64 index, const BookChapterPtr &chapter, const Arena &arena)
{
    return make<EasouReaderChapter>(index, chapter, arena);
}

QString EasouReaderChapter::content() const
{
    QString text = ReaderChapter::content();
    text.remove(QStringLiteral("<p>"));
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"));
    return text;
}
