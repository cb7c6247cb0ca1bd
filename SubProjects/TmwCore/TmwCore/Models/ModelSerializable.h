#pragma once

#include <TmwCore/Models/SerializableConverter.h>

// Holds the process-wide book converter. Until the application installs its own,
// the slot holds a placeholder that must never be used: calling it is a
// programming error that stops the process with a message.
class ModelSerializable final
{
public:
    ModelSerializable() = delete;

    static SerializableConverterPtr converter();
    static void setConverter(SerializableConverterPtr converter);
};
