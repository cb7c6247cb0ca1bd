#pragma once

#include <TmwDatabase/DBTable.h>
#include <TmwDatabase/PagorinVersion.h>

#include <QList>
#include <QString>

#include <optional>

// The schema-version table "pagorin_version"; only the database service uses it.
// Created as soon as the object is made, and never dropped.
class PagorinVersionTable final : public DBTable
{
public:
    using TableModel = PagorinVersion;
    using TableId = QString;

    explicit PagorinVersionTable(std::shared_ptr<SqlConnection> db);

    SqlQuery table() const override { return m_table; }
    QList<ColumnDefinition> columnDefinitions() const override;

    void save(const PagorinVersion &version);
    std::optional<PagorinVersion> query(const SqlRow &row) const;
    QList<PagorinVersion> queryAll() const;
    std::optional<PagorinVersion> query(const QString &id) const;

    // What the table says about the row under an id: no row, a readable record, or a
    // row (or table) that cannot be read, which says nothing about the version.
    struct Stored
    {
        enum class State { Absent, Found, Unreadable };
        State state = State::Absent;
        PagorinVersion version;
    };
    Stored readStored(const QString &id) const;

private:
    const SqlQuery m_table {QStringLiteral("pagorin_version")};
    const SqlColumn<QString> m_id {QStringLiteral("id")};
    const SqlColumn<QString> m_version {QStringLiteral("version")};
};
