#pragma once

#include <TmwDatabase/SqlColumn.h>
#include <TmwDatabase/SqlValue.h>

#include <QList>
#include <QString>

#include <optional>

// One result row, its cells kept by column name.
class SqlRow final
{
public:
    void append(const QString &column, const SqlValue &value);

    // The cell as raw value; NULL when the row has no such column.
    SqlValue value(const QString &column) const;

    // The cell read in the column's type: text from TEXT (or a number's or blob's
    // text), integers only from INTEGER cells. Absent for NULL or a missing column.
    std::optional<QString> get(const SqlColumn<QString> &column) const;
    std::optional<qint64> get(const SqlColumn<qint64> &column) const;

private:
    QList<QString> m_columns;
    QList<SqlValue> m_values;
};
