/*
 * Thin accessors forwarding to DispatchQueue::main and DispatchQueue::global; each call resolves
 * through DispatchRuntime, so repeated calls answer equal queues.
 */
#include <TmwCore/Utils/Dispatch/GCD_p.h>

DispatchQueue GCD::mainQueue()
{
    return DispatchQueue::main();
}

DispatchQueue GCD::userInteractiveQueue()
{
    return DispatchQueue::global(QosClass::UserInteractive);
}

DispatchQueue GCD::userInitiatedQueue()
{
    return DispatchQueue::global(QosClass::UserInitiated);
}

DispatchQueue GCD::utilityQueue()
{
    return DispatchQueue::global(QosClass::Utility);
}

DispatchQueue GCD::backgroundQueue()
{
    return DispatchQueue::global(QosClass::Background);
}
