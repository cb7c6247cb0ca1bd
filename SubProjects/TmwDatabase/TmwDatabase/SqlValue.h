#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// One value as it travels to or from SQLite; the first alternative is NULL.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// "column = value": a value is always bound as a parameter, never pasted into SQL.
struct SqlCondition
{
    QString column;
    SqlValue value;
};

// "column := value" for an insert or an update; bound like a condition.
struct SqlAssignment
{
    QString column;
    SqlValue value;
};
