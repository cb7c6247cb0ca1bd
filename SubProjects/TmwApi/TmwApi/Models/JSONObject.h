#pragma once

#include <TmwApi/Models/JSON.h>
#include <TmwApi/Models/JSONSerializable.h>

// Base of every model built from the book service's JSON. Assigning json() runs
// the subclass's parse (fromJSONObject()) and then drops the value unless the
// subclass holds it (holdJSONObject()). Constructors never parse: models are
// made with their class's static create(json), which assigns after
// construction so the actual class's parse runs.
class JSONObject : public JSONSerializable
{
public:
    JSONObject() = default;
    ~JSONObject() override = default;
    JSONObject(const JSONObject &) = delete;
    JSONObject &operator=(const JSONObject &) = delete;

    // The held value: null unless the class holds its JSON.
    JSON json() const override { return m_json; }
    // Stores the value, parses it, then keeps it only if the class holds it.
    void setJson(const JSON &json) override;

    // True while this object's parse runs (guards against re-entrant refreshes).
    bool isParsing() const { return m_parsing; }

protected:
    // Direct access to the held value, without a parse: a parse that adds
    // members writes them here, since assigning json() would parse again.
    JSON rawJson() const { return m_json; }
    void setRawJson(const JSON &json) { m_json = json; }

    // The parse hook; reads json(). force asks for every part to be filled
    // whatever keys are present (nothing passes true today).
    virtual void fromJSONObject(bool force);
    virtual bool holdJSONObject() const { return false; }

private:
    JSON m_json;
    bool m_parsing = false;
};
