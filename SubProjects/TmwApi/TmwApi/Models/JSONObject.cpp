/*
 * Parses each assigned value through the subclass hook, then restores the earlier parsing flag.
 */
#include <TmwApi/Models/JSONObject.h>

void JSONObject::setJson(const JSON &json)
{
    m_json = json;
    const bool wasParsing = m_parsing;
    m_parsing = true;
    fromJSONObject(false);
    m_parsing = wasParsing;
    if (!holdJSONObject())
        m_json = JSON();
}

void JSONObject::fromJSONObject(bool)
{ }
