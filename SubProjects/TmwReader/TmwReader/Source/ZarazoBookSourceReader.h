#pragma once

#include <TmwCore/Models/SecondaryBookSource.h>
#include <TmwReader/Source/AbstractBookSourceReader.h>

#include <memory>

// Reads a book from the main book service: over the book itself (the service's
// aggregated table of contents), or over one secondary source of the smart mode
// (that site's table of contents). Chapter texts come from the service by url.
class ZarazoBookSourceReader : public AbstractBookSourceReader
{
public:
    // Over the book: a "zarazo" record with the book's id as sourceId and bookId.
    ZarazoBookSourceReader(ConstructionKey key, const BookPtr &book);
    // Over a secondary source: that source is the reader's source.
    ZarazoBookSourceReader(ConstructionKey key, const SecondaryBookSourcePtr &source,
                           const BookPtr &book);

    static std::shared_ptr<ZarazoBookSourceReader> create(const BookPtr &book);
    static std::shared_ptr<ZarazoBookSourceReader> create(const SecondaryBookSourcePtr &source,
                                                          const BookPtr &book);

    SecondaryBookSourcePtr secondarySource() const { return m_secondarySource; }

    bool isSecondary() const override;
    // The secondary source's name, or the translated "zarazo" name.
    QString name() const override;
    // Over a secondary source, another such reader is equal when the secondary sources'
    // ids match; otherwise the base rule decides.
    bool equals(const BookSourceReader *other) const override;
    void apiLoadChapterList(ChapterListCompletion callback) override;
    void apiLoadChapter(const ReaderChapterPtr &chapter, ChapterCompletion callback) override;
    // "ZarazoBookSourceReader:<source>|<sourceId>"
    QString description() const override;

private:
    SecondaryBookSourcePtr m_secondarySource;
};
