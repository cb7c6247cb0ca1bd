/*
 * Reads typed values out of decoded JSON objects and copies entries into an object's own
 * Q_PROPERTYs. The helpers share one model of numbers: a JSON boolean counts as 0 or 1, integers
 * keep their exact 64-bit value when stored as such, and out-of-range values saturate instead of
 * wrapping. Each typed reader falls back to a fixed default. parseObject walks the meta-object's
 * own properties, picks scalarFor or describe by property type, and writes only valid results, so
 * bad entries leave properties untouched.
 */
#include <TmwCore/Utils/JSONUtils.h>

#include <TmwCore/Utils/Logger.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isNumber(const QJsonValue &value)
{
    // Booleans count as numbers here, so every numeric reader accepts true and false as 1 and 0.
    return value.isDouble() || value.isBool();
}

double numberOf(const QJsonValue &value)
{
    return value.isBool() ? (value.toBool() ? 1.0 : 0.0) : value.toDouble();
}

// Truncates towards zero, saturating instead of overflowing.
qint64 saturatedInteger(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    // Integers keep all 64 bits when the parser stored them as such.
    constexpr qint64 marker = std::numeric_limits<qint64>::min();
    // A stored value equal to qint64's minimum also equals the marker; it then takes the double
    // path, which saturates to that same minimum.
    const qint64 exact = value.toInteger(marker);
    if (exact != marker)
        return exact;
    // trunc drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double number = std::trunc(value.toDouble());
    // Casting NaN to an integer is undefined, so NaN maps to 0.
    if (std::isnan(number))
        return 0;
    // 9223372036854775808.0 is 2^63, one past qint64's maximum; comparing before casting keeps
    // unfit doubles such as 1e19 out of the cast, and they give the maximum.
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // -2^63 is exactly qint64's minimum, so equal and lower values both give the minimum.
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

float saturatedFloat(double number)
{
    // Finite doubles beyond float's range become infinity instead of going through the conversion:
    // 1e39 gives +inf. NaN fails both comparisons and reaches the plain cast.
    if (number > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (number < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(number);
}

// The entry as text, the way a number or text describes itself.
std::optional<QString> describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        // Booleans read as "1" or "0", matching their numeric meaning in the readers.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        constexpr qint64 marker = std::numeric_limits<qint64>::min();
        const qint64 exact = value.toInteger(marker);
        // Integral numbers print with no fraction or exponent: 42.0 gives "42" and 1e15 gives
        // "1000000000000000".
        if (exact != marker)
            return QString::number(exact);
        // Other doubles use the shortest text that reads back to the same double: 0.1 gives "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        // Nested arrays and objects become compact JSON text, so a QString property can still hold
        // them.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and undefined entries give nothing, so the property keeps its value.
    default:
        return std::nullopt;
    }
}

// The value to write into a scalar property, or nothing when the entry cannot be one.
QVariant scalarFor(int typeId, const QJsonValue &value)
{
    // Text, null, arrays and objects never fill a numeric or bool property.
    if (!isNumber(value))
        return {};
    switch (typeId) {
    case QMetaType::Int:
        // Saturates to 64 bits first, then clamps into int: 3e9 gives 2147483647.
        return QVariant(
            int(std::clamp<qint64>(saturatedInteger(value), std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max())));
    case QMetaType::LongLong:
        return QVariant(qlonglong(saturatedInteger(value)));
    case QMetaType::Float:
        return QVariant(saturatedFloat(numberOf(value)));
    case QMetaType::Double:
        return QVariant(numberOf(value));
    case QMetaType::Bool:
        // Any non-zero number is true: 0.5 gives true.
        return QVariant(numberOf(value) != 0);
    default:
        return {};
    }
}

bool isScalarType(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::LongLong || typeId == QMetaType::Float
        || typeId == QMetaType::Double || typeId == QMetaType::Bool;
}

} // namespace

qint64 JSONUtils::intValue(const QString &key, const QJsonObject &json)
{
    const QJsonValue value = json.value(key);
    // A missing or non-numeric entry gives -1, which a caller cannot tell apart from a stored -1.
    return isNumber(value) ? saturatedInteger(value) : -1;
}

QString JSONUtils::stringValue(const QString &key, const QJsonObject &json)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

bool JSONUtils::booleanValue(const QString &key, const QJsonObject &json)
{
    const QJsonValue value = json.value(key);
    return isNumber(value) && numberOf(value) != 0;
}

float JSONUtils::floatValue(const QString &key, const QJsonObject &json)
{
    const QJsonValue value = json.value(key);
    return isNumber(value) ? saturatedFloat(numberOf(value)) : 0.0f;
}

QJsonObject JSONUtils::dictionaryValue(const QString &key, const QJsonObject &json)
{
    // toObject gives an empty object for any value that is not an object.
    return json.value(key).toObject();
}

QJsonArray JSONUtils::arrayValue(const QString &key, const QJsonObject &json)
{
    return json.value(key).toArray();
}

bool JSONUtils::jsonTest()
{
    const QString path = QStringLiteral(":/book-detail.json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TMW_LOG_WARNING(QStringLiteral("Sample JSON %1 is missing").arg(path));
        return false;
    }
    QJsonParseError error;
    // Only the parse outcome matters; the decoded document is discarded.
    QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        TMW_LOG_WARNING(
            QStringLiteral("Sample JSON %1 does not decode: %2").arg(path, error.errorString()));
        return false;
    }
    return true;
}

void JSONUtils::parseObject(const QJsonObject &json, QObject *object)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    // Only the object's own class: inherited properties are never filled.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QString typeName = QString::fromLatin1(property.typeName());
        TMW_LOG_VERBOSE(QStringLiteral("key=") + name + QStringLiteral("   --   type:") + typeName);

        // The decision uses the meta type id, not the logged type name.
        const int typeId = property.metaType().id();
        const bool scalar = isScalarType(typeId);
        // Properties of other types are skipped before the lookup, so their entries are never
        // read.
        if (!scalar && typeId != QMetaType::QString) {
            TMW_LOG_VERBOSE(QStringLiteral("unknow type:") + typeName);
            continue;
        }
        // The entry is looked up by the property's exact, case-sensitive name.
        const auto entry = json.constFind(name);
        if (entry == json.constEnd())
            continue;

        QVariant value;
        if (scalar) {
            value = scalarFor(typeId, *entry);
        } else if (const std::optional<QString> text = describe(*entry)) {
            value = *text;
        }
        // Null and mistyped entries keep the property's value.
        if (!value.isValid())
            continue;
        // Read-only properties and rejected writes are only logged at debug level; the loop goes
        // on with the next property.
        if (!property.isWritable() || !property.write(object, value))
            TMW_LOG_DEBUG(QStringLiteral("Property %1 of %2 refused its value")
                              .arg(name, QString::fromLatin1(meta->className())));
    }
}
