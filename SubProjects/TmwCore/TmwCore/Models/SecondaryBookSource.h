#pragma once

#include <TmwCore/Models/BookSource.h>

// A source on another web site carrying the same book (smart mode).
// BookSource is a virtual base so that one class can implement both interfaces
// through a shared BookSource implementation.
class SecondaryBookSource : public virtual BookSource
{
public:
    virtual QString host() const = 0;
    virtual QString name() const = 0;
    virtual bool isCharge() const = 0;
    virtual bool starting() const = 0;
};

using SecondaryBookSourcePtr = std::shared_ptr<SecondaryBookSource>;
