#pragma once

// The reading positions in the process's one database, for tests of the sample books: the
// database service is made at its first use and kept for the process, so what one test
// read stays for the tests after it.

#include <TmwDatabase/BookReadRecordTable.h>
#include <TmwDatabase/DBService.h>
#include <TmwDatabase/SqlColumn.h>
#include <TmwDatabase/SqlConnection.h>

#include <QString>

#include <gtest/gtest.h>

namespace TmwTest {

// Deletes the position stored for the book: a test of a sample book (whose id the book
// service knows) starts from none whatever ran before it.
inline void forgetRecord(const QString &bookId)
{
    BookReadRecordTable &table = DBService::instance().bookRecordTable();
    const SqlColumn<QString> id(QStringLiteral("id"));
    EXPECT_TRUE(table.db()->remove(table.table().filter(id.eq(bookId))));
}

} // namespace TmwTest
