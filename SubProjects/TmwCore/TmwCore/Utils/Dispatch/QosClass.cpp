/*
 * Checks, names and tracks quality-of-service classes. A thread-local optional, set and restored
 * by CurrentQosScope, lets currentQosClass report the class of the queue whose work is running.
 * Nested scopes put back the outer value when they end.
 */
#include <TmwCore/Utils/Dispatch/QosClass.h>
#include <TmwCore/Utils/Dispatch/QosClass_p.h>
#include <TmwCore/Utils/SoftAssert.h>

namespace {
// Set while a dispatch queue runs a block on this thread.
thread_local std::optional<QosClass> t_currentQos;
} // namespace

std::optional<QosClass> qosClassFromRaw(quint32 raw)
{
    // Cast first, then switch: only the listed values are returned, so 0x11 answers Utility while
    // 0x10 falls through to nullopt.
    switch (static_cast<QosClass>(raw)) {
    case QosClass::Unspecified:
    case QosClass::Background:
    case QosClass::Utility:
    case QosClass::Default:
    case QosClass::UserInitiated:
    case QosClass::UserInteractive:
        return static_cast<QosClass>(raw);
    }
    return std::nullopt;
}

quint32 qosClassId(QosClass qos)
{
    return static_cast<quint32>(qos);
}

QString qosClassDescription(QosClass qos)
{
    // Because mainQosClass answers UserInteractive, the "User Interactive" case below is not
    // reached while that stays so.
    if (qos == mainQosClass())
        return QStringLiteral("Main");
    switch (qos) {
    case QosClass::UserInteractive:
        return QStringLiteral("User Interactive");
    case QosClass::UserInitiated:
        return QStringLiteral("User Initiated");
    case QosClass::Default:
        return QStringLiteral("Default");
    case QosClass::Utility:
        return QStringLiteral("Utility");
    case QosClass::Background:
        return QStringLiteral("Background");
    case QosClass::Unspecified:
        return QStringLiteral("Unspecified");
    }
    return QStringLiteral("Unknown");
}

QosClass mainQosClass()
{
    return QosClass::UserInteractive;
}

QosClass currentQosClass()
{
    if (t_currentQos)
        return *t_currentQos;
    // Outside queue work, the GUI thread reports the main class and every other thread reports
    // Unspecified.
    if (isGuiThread())
        return mainQosClass();
    return QosClass::Unspecified;
}

CurrentQosScope::CurrentQosScope(QosClass qos)
    : m_previous(t_currentQos)
{
    t_currentQos = qos;
}

CurrentQosScope::~CurrentQosScope()
{
    t_currentQos = m_previous;
}
