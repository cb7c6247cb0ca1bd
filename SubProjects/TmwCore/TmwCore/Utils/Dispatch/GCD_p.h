#pragma once

#include <TmwCore/Utils/Dispatch/DispatchQueue.h>

// Names the queues Async and Apply submit to. Global queues are looked up on every
// call (they are process-wide, so every call answers the same queue).
class GCD final
{
public:
    static DispatchQueue mainQueue();
    static DispatchQueue userInteractiveQueue();
    static DispatchQueue userInitiatedQueue();
    static DispatchQueue utilityQueue();
    static DispatchQueue backgroundQueue();
};
