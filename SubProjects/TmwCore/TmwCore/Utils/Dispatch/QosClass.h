#pragma once

#include <QString>

#include <optional>

// Quality-of-service classes: how urgent the work of a dispatch queue is. A larger raw
// value is more urgent; the raw value also names each class's global queue
// ("global.0x19"). A value outside the list can still be held (and reads "Unknown").
enum class QosClass : quint32 {
    Unspecified = 0x00,
    Background = 0x09,
    Utility = 0x11,
    Default = 0x15,
    UserInitiated = 0x19,
    UserInteractive = 0x21,
};

std::optional<QosClass> qosClassFromRaw(quint32 raw);

// The class value as an integer.
quint32 qosClassId(QosClass qos);

// "Main" for the class the GUI thread runs at (user-interactive, tested first, so
// that value always reads "Main"); otherwise "User Interactive", "User Initiated",
// "Default", "Utility", "Background", "Unspecified", or "Unknown" for other values.
QString qosClassDescription(QosClass qos);

// The class the GUI thread runs at.
QosClass mainQosClass();

// The class of the calling thread: mainQosClass() on the GUI thread, the queue's
// class inside work run by a dispatch queue, Unspecified on any other thread.
QosClass currentQosClass();
