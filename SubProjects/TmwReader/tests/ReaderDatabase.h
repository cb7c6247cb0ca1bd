#pragma once

#include <TmwCore/Models/BookReadRecord.h>

#include "support/StoredPlaces.h"

#include <QString>

#include <optional>

namespace ReaderTest {

// The chapter manager stores positions through the process's one database service,
// which is fixed at first use: the whole test program shares one database in a
// temporary data home (set up before the first test), and each test keeps apart by
// using book ids of its own, or stores (or forgets) the position of the sample book it
// reads.
QString uniqueBookId(const QString &suffix = QString());

// The position stored for the book, read from the database file.
std::optional<BookReadRecord> storedRecord(const QString &bookId);
void storeRecord(const BookReadRecord &record);
using TmwTest::forgetRecord;
// Rows stored under the book id (one at most: a new position replaces the old row).
int storedRowCount(const QString &bookId);

} // namespace ReaderTest
