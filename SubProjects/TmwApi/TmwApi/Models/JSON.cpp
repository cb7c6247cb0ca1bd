/*
 * Wraps a QJsonValue so that no lookup fails. A missing key, a wrong type or an index out of range
 * yields a null JSON, and the typed readers give an empty optional or the caller's default.
 * Undefined values become null at construction, so isNull() covers both. Numbers are clamped
 * before any narrowing cast, so out-of-range doubles give the nearest limit. parse() and write()
 * deal only in objects and arrays.
 */
#include <TmwApi/Models/JSON.h>

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// QJsonObject::value returns Undefined for a missing key. Mapping it to Null lets callers test one
// state.
QJsonValue normalized(const QJsonValue &value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// Doubles outside qint64's range (or NaN) must not reach a plain cast.
qint64 truncatedToInt(double number)
{
    if (std::isnan(number))
        return 0;
    // Because the literal rounds up to 2^63, ">=" catches every double too large for qint64. For
    // example, 1e19 gives the qint64 maximum.
    constexpr double upper = 9223372036854775807.0; // rounds to 2^63
    if (number >= upper)
        return std::numeric_limits<qint64>::max();
    // -2^63 is exactly the qint64 minimum, so the value clamped here is the same one a cast would
    // give.
    if (number <= -upper)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

float narrowedToFloat(double number)
{
    // Values beyond float's range become signed infinity rather than undefined behaviour. For
    // example, 1e39 gives +inf.
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest)
        return std::numeric_limits<float>::infinity();
    if (number < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

} // namespace

JSON::JSON(const QJsonValue &value)
    : m_value(normalized(value))
{ }

JSON::JSON(QJsonValue &&value)
    : m_value(std::move(value))
{
    // A moved-in Undefined is normalized after the move, the same rule as the copying constructor.
    if (m_value.isUndefined())
        m_value = QJsonValue(QJsonValue::Null);
}

JSON::JSON(const QJsonObject &object)
    : m_value(object)
{ }

JSON::JSON(const QJsonArray &array)
    : m_value(array)
{ }

JSON JSON::parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Any parse error, including trailing garbage or empty bytes, gives a null JSON.
    if (error.error != QJsonParseError::NoError)
        return JSON();
    if (document.isObject())
        return JSON(document.object());
    if (document.isArray())
        return JSON(document.array());
    // A document that is neither object nor array also reads as null.
    return JSON();
}

std::optional<QByteArray> JSON::write() const
{
    // Compact output keeps stored and sent bytes free of whitespace.
    if (m_value.isObject())
        return QJsonDocument(m_value.toObject()).toJson(QJsonDocument::Compact);
    if (m_value.isArray())
        return QJsonDocument(m_value.toArray()).toJson(QJsonDocument::Compact);
    return std::nullopt;
}

JSON JSON::operator[](QLatin1StringView key) const
{
    if (!m_value.isObject())
        return JSON();
    return JSON(m_value.toObject().value(key));
}

JSON JSON::operator[](const QString &key) const
{
    if (!m_value.isObject())
        return JSON();
    return JSON(m_value.toObject().value(key));
}

JSON JSON::operator[](qsizetype index) const
{
    if (!m_value.isArray())
        return JSON();
    const QJsonArray array = m_value.toArray();
    // A negative index or one past the end gives null instead of an out-of-bounds read.
    if (index < 0 || index >= array.size())
        return JSON();
    return JSON(array.at(index));
}

QList<JSON> JSON::elements() const
{
    QList<JSON> result;
    // A non-array gives an empty list, the same result as an empty array.
    if (!m_value.isArray())
        return result;
    const QJsonArray array = m_value.toArray();
    result.reserve(array.size());
    for (const QJsonValue &element : array)
        result.append(JSON(element));
    return result;
}

bool JSON::isNull() const
{
    return m_value.isNull() || m_value.isUndefined();
}

bool JSON::isEmpty() const
{
    // A null, a number or a string is never empty. Only an object or array with no members is.
    return (m_value.isObject() && m_value.toObject().isEmpty())
        || (m_value.isArray() && m_value.toArray().isEmpty());
}

bool JSON::hasKey(const QString &key) const
{
    // A key whose value is an explicit null counts as absent.
    return !(*this)[key].isNull();
}

std::optional<QString> JSON::optString() const
{
    if (!m_value.isString())
        return std::nullopt;
    return m_value.toString();
}

std::optional<qint64> JSON::optInt() const
{
    if (!m_value.isDouble())
        return std::nullopt;
    // Whole numbers come back exactly (also beyond 2^53); others are truncated.
    const qint64 exact = m_value.toInteger(0);
    if (exact == m_value.toInteger(1))
        return exact;
    return truncatedToInt(m_value.toDouble());
}

std::optional<float> JSON::optFloat() const
{
    if (!m_value.isDouble())
        return std::nullopt;
    // A JSON number beyond float's range becomes an infinity.
    return narrowedToFloat(m_value.toDouble());
}

std::optional<bool> JSON::optBool() const
{
    if (!m_value.isBool())
        return std::nullopt;
    return m_value.toBool();
}

std::optional<QList<JSON>> JSON::optArray() const
{
    if (!m_value.isArray())
        return std::nullopt;
    return elements();
}

qint64 JSON::intValue(const QString &key, qint64 defaultValue) const
{
    return (*this)[key].optInt().value_or(defaultValue);
}

QString JSON::stringValue(const QString &key, const QString &defaultValue) const
{
    return (*this)[key].optString().value_or(defaultValue);
}

float JSON::floatValue(const QString &key, float defaultValue) const
{
    return (*this)[key].optFloat().value_or(defaultValue);
}

bool JSON::boolValue(const QString &key, bool defaultValue) const
{
    return (*this)[key].optBool().value_or(defaultValue);
}

void JSON::set(const QString &key, const JSON &value)
{
    // Setting a key on anything but an object does nothing.
    if (!m_value.isObject())
        return;
    QJsonObject object = m_value.toObject();
    object.insert(key, value.m_value);
    // The object is copied out, changed and stored back, because QJsonValue holds its object by
    // value.
    m_value = object;
}
