#pragma once

#include <TmwApi/Models/JSON.h>

// Anything that can be given a JSON value to read itself from.
class JSONSerializable
{
public:
    virtual ~JSONSerializable() = default;

    virtual JSON json() const = 0;
    virtual void setJson(const JSON &json) = 0;
};
