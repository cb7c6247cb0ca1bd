#pragma once

#include <QString>

namespace ObjectDescription {

// The debug text of an object that has no text form of its own: its class and
// address, "<APIImageCover: 0x55d0c1a2b3c0>".
inline QString plain(const char *className, const void *object)
{
    return QStringLiteral("<%1: 0x%2>")
        .arg(QLatin1String(className))
        .arg(reinterpret_cast<quintptr>(object), 0, 16);
}

} // namespace ObjectDescription
