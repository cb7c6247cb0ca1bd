#pragma once

#include <TmwCore/Models/SecondaryBookSource.h>
#include <TmwReader/Source/BookSecondarySourceReader.h>

#include <QList>

#include <memory>

// The main book service's smart mode: asks the service which other sites carry the
// book and keeps one main-service reader per secondary source (by source id, in
// the order the ids first arrived). Later answers refresh those readers' sources
// in place and append new ones; nothing is removed or reordered.
// Stored in reading positions as source "zhineng" with the book's id.
class ZarazoSecondaryBookSourceReader : public BookSecondarySourceReader
{
public:
    ZarazoSecondaryBookSourceReader(ConstructionKey key, const BookPtr &book);

    static std::shared_ptr<ZarazoSecondaryBookSourceReader> create(const BookPtr &book);

    // Requests the book's secondary sources and merges the answer.
    void apiLoadSecondaryBookSources(Completion completion) override;
    // Refreshes the reader of each known source id, appends a reader for each new one.
    virtual void appendSecondaryBookSources(const QList<SecondaryBookSourcePtr> &sources);
    // The listed reader whose source has the same id; null when none.
    virtual BookSourceReaderPtr findSourceReader(const BookSource &source) const;
};

using ZarazoSecondaryBookSourceReaderPtr = std::shared_ptr<ZarazoSecondaryBookSourceReader>;
