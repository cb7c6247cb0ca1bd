#pragma once

#include <TmwCore/Utils/Dispatch/QosClass.h>

// Marks the calling thread as running work at a class until the scope ends
// (dispatch queues set it around each block, so blocks inherit their queue's class).
class CurrentQosScope final
{
public:
    explicit CurrentQosScope(QosClass qos);
    ~CurrentQosScope();
    CurrentQosScope(const CurrentQosScope &) = delete;
    CurrentQosScope &operator=(const CurrentQosScope &) = delete;

private:
    std::optional<QosClass> m_previous;
};
