#pragma once

#include <QString>

#include <optional>

// The application version that last opened the database file (row "1" of
// "pagorin_version"); compared as text on every start.
class PagorinVersion
{
public:
    PagorinVersion() = default;

    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    // False for absent; otherwise id and version equal as text.
    bool equals(const std::optional<PagorinVersion> &other) const;
    // The record of the running application (its version, or "1.0" when unset).
    static PagorinVersion currentVersion();
    // The record for the given version text ("1.0" when empty).
    static PagorinVersion forVersion(const QString &version);
    // "PagorinVersion:[id:<id>,version:<version>]"
    QString description() const;

private:
    QString m_id;
    QString m_version;
};
