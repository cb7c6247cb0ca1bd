/*
 * Maps each source kind to the fixed lowercase text that is stored and exchanged for it, and maps
 * that text back. The reverse lookup scans the list returned by pagorinSourceTypes, so a case left
 * out of that list could still be written as text but never read back.
 */
#include <TmwReader/Source/PagorinSourceType.h>

const QList<PagorinSourceType> &pagorinSourceTypes()
{
    // Built once on first call and returned by reference, so callers share the same list.
    static const QList<PagorinSourceType> all {
        PagorinSourceType::NONE,   PagorinSourceType::EASOU,  PagorinSourceType::LEIDIAN,
        PagorinSourceType::SOGOU,  PagorinSourceType::ZARAZO, PagorinSourceType::ZHINENG,
        PagorinSourceType::SHENMA, PagorinSourceType::SOSO,   PagorinSourceType::BAIDU,
        PagorinSourceType::TIEBA,
    };
    return all;
}

QString pagorinSourceTypeRawValue(PagorinSourceType type)
{
    switch (type) {
    case PagorinSourceType::NONE:
        return QStringLiteral("none");
    case PagorinSourceType::EASOU:
        return QStringLiteral("easou");
    case PagorinSourceType::LEIDIAN:
        return QStringLiteral("leidian");
    case PagorinSourceType::SOGOU:
        return QStringLiteral("sogou");
    case PagorinSourceType::ZARAZO:
        return QStringLiteral("zarazo");
    case PagorinSourceType::ZHINENG:
        return QStringLiteral("zhineng");
    case PagorinSourceType::SHENMA:
        return QStringLiteral("shenma");
    case PagorinSourceType::SOSO:
        return QStringLiteral("soso");
    case PagorinSourceType::BAIDU:
        return QStringLiteral("baidu");
    case PagorinSourceType::TIEBA:
        return QStringLiteral("tieba");
    }
    // Reached only for a value outside the listed cases, such as one cast from an int; it yields
    // an empty string.
    return QString();
}

std::optional<PagorinSourceType> pagorinSourceTypeFromRawValue(const QString &raw)
{
    // A linear scan over the ten cases; "EASOU" or " easou" matches none and yields nullopt.
    for (const PagorinSourceType type : pagorinSourceTypes()) {
        if (pagorinSourceTypeRawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

bool pagorinSourceTypeEquals(PagorinSourceType type, const QString &source)
{
    // Compares text instead of parsing the source, so an unknown source string simply compares
    // unequal.
    return pagorinSourceTypeRawValue(type) == source;
}
