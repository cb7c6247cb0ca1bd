#pragma once

#include <TmwApi/Models/JSON.h>

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

// The members of one JSON object, read by the same null-safe rules as JSON's own
// lookups (a missing key, a null member or a member of another kind gives the
// default) but without a value copy per member: a table of contents reads a few
// members of each of thousands of entries. Anything but an object has no members.
class JSONMembers final
{
public:
    explicit JSONMembers(const JSON &json);

    // True when the member is present and not null.
    bool hasKey(QLatin1StringView key) const;
    QString stringValue(QLatin1StringView key) const;
    bool boolValue(QLatin1StringView key) const;
    qint64 intValue(QLatin1StringView key) const { return (*this)[key].intValue(); }
    JSON operator[](QLatin1StringView key) const;

private:
    QJsonObject m_object;
};
