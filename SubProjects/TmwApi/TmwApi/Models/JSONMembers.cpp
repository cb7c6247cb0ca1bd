/*
 * Copies the object once at construction and answers each lookup by finding the Latin-1 key in
 * that copy; a non-object leaves the copy empty, so every lookup misses.
 */
#include <TmwApi/Models/JSONMembers.h>

JSONMembers::JSONMembers(const JSON &json)
{
    if (json.isObject())
        m_object = json.value().toObject();
}

bool JSONMembers::hasKey(QLatin1StringView key) const
{
    const auto member = m_object.constFind(key);
    if (member == m_object.constEnd())
        return false;
    const QJsonValue::Type type = member.value().type();
    return type != QJsonValue::Null && type != QJsonValue::Undefined;
}

QString JSONMembers::stringValue(QLatin1StringView key) const
{
    // Read in place: toString() of a member that is not a text gives the default.
    const auto member = m_object.constFind(key);
    return member == m_object.constEnd() ? QString() : member.value().toString();
}

bool JSONMembers::boolValue(QLatin1StringView key) const
{
    const auto member = m_object.constFind(key);
    // A member that is not a Boolean reads false, so a number 1 or the text "true" is not taken as
    // true.
    return member != m_object.constEnd() && member.value().toBool();
}

JSON JSONMembers::operator[](QLatin1StringView key) const
{
    return JSON(m_object.value(key));
}
