/*
 * Keeps a row as two parallel lists that append fills together, so index i of one matches index i
 * of the other, and reads cells by name with typed conversions.
 */
#include <TmwDatabase/SqlRow.h>

void SqlRow::append(const QString &column, const SqlValue &value)
{
    m_columns.append(column);
    m_values.append(value);
}

SqlValue SqlRow::value(const QString &column) const
{
    // indexOf finds the first match, so a duplicated column name reads as its first cell; a
    // missing column gives -1 and the default variant, which is NULL.
    const qsizetype index = m_columns.indexOf(column);
    return index < 0 ? SqlValue() : m_values.at(index);
}

std::optional<QString> SqlRow::get(const SqlColumn<QString> &column) const
{
    const SqlValue cell = value(column.name());
    // Text accepts every non-NULL alternative, while the integer overload below accepts only an
    // integer cell.
    if (const auto *text = std::get_if<QString>(&cell))
        return *text;
    if (const auto *number = std::get_if<qint64>(&cell))
        return QString::number(*number);
    if (const auto *real = std::get_if<double>(&cell))
        return QString::number(*real);
    if (const auto *blob = std::get_if<QByteArray>(&cell))
        return QString::fromUtf8(*blob);
    return std::nullopt;
}

std::optional<qint64> SqlRow::get(const SqlColumn<qint64> &column) const
{
    const SqlValue cell = value(column.name());
    if (const auto *number = std::get_if<qint64>(&cell))
        return *number;
    return std::nullopt;
}
