/*
 * Makes the running application's version record, always under id "1", and compares records as
 * text, so any difference in either field counts as a change.
 */
#include <TmwDatabase/PagorinVersion.h>

#include <QCoreApplication>

bool PagorinVersion::equals(const std::optional<PagorinVersion> &other) const
{
    if (!other)
        return false;
    return m_id == other->m_id && m_version == other->m_version;
}

PagorinVersion PagorinVersion::currentVersion()
{
    return forVersion(QCoreApplication::applicationVersion());
}

PagorinVersion PagorinVersion::forVersion(const QString &version)
{
    PagorinVersion record;
    record.setId(QStringLiteral("1"));
    // An application with no version set still gets "1.0", so this record never holds an empty
    // version.
    record.setVersion(version.isEmpty() ? QStringLiteral("1.0") : version);
    return record;
}

QString PagorinVersion::description() const
{
    return QStringLiteral("PagorinVersion:[id:") + m_id + QStringLiteral(",version:") + m_version
        + QStringLiteral("]");
}
