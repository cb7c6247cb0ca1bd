#pragma once

#include <TmwCore/Models/BookReadRecord.h>

#include <QString>

#include <optional>

namespace ReaderTest {

// The chapter manager stores positions through the process's one database service,
// which is fixed at first use: the whole test program shares one database in a
// temporary data home (set up before the first test), and each test keeps apart by
// using book ids of its own.
QString uniqueBookId(const QString &suffix = QString());

// The position stored for the book, read from the database file.
std::optional<BookReadRecord> storedRecord(const QString &bookId);
void storeRecord(const BookReadRecord &record);
// Deletes the position stored for the book: a test of a sample book (whose id the book
// service knows) starts from none whatever ran before it.
void forgetRecord(const QString &bookId);
// Rows stored under the book id (one at most: a new position replaces the old row).
int storedRowCount(const QString &bookId);

} // namespace ReaderTest
