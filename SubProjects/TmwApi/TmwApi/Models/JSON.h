#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One JSON value of a service reply (null, Boolean, number, text, array or
// object) with the null-safe lookups the models need: a missing key, a null
// member or a lookup on a non-object all read as null, and every reading has a
// defaulted form, so parsers never fail.
//
// The optional readings (optString() ...) are absent unless the value is of that
// kind; no conversion between kinds happens (a number is not a text, a Boolean
// is not a number). The non-optional readings (stringValue() ...) give "", 0,
// 0.0 or false where the optional reading is absent.
class JSON final
{
public:
    JSON() = default;
    JSON(const QJsonValue &value);
    JSON(QJsonValue &&value);
    JSON(const QJsonObject &object);
    JSON(const QJsonArray &array);

    // Bytes that are not a JSON object or array give null.
    static JSON parse(const QByteArray &bytes);
    // Compact UTF-8 text; absent for values that are not an object or array.
    std::optional<QByteArray> write() const;

    // Member by key: null when missing, null, or when this is not an object.
    JSON operator[](const QString &key) const;
    // Element by index: null when out of range or when this is not an array.
    JSON operator[](qsizetype index) const;
    // The elements of an array in order; any other value yields none.
    QList<JSON> elements() const;
    // The same elements handed one by one to the function, without a list of copies.
    template<class Function> void forEachElement(Function &&function) const
    {
        if (!m_value.isArray())
            return;
        const QJsonArray array = m_value.toArray();
        for (const QJsonValueConstRef element : array)
            function(JSON(QJsonValue(element)));
    }
    // Number of elements of an array; 0 for any other value.
    qsizetype elementCount() const { return m_value.isArray() ? m_value.toArray().size() : 0; }
    // Member lookups by a fixed Latin-1 key (the models' own keys): the same answers as
    // by QString, without converting the key for every comparison.
    JSON operator[](QLatin1StringView key) const;
    bool hasKey(QLatin1StringView key) const { return !(*this)[key].isNull(); }

    bool isNull() const;
    bool isObject() const { return m_value.isObject(); }
    bool isArray() const { return m_value.isArray(); }
    bool isString() const { return m_value.isString(); }
    bool isNumber() const { return m_value.isDouble(); }
    bool isBool() const { return m_value.isBool(); }
    // True when the member under the key is present and not null.
    bool hasKey(const QString &key) const;
    // An object or array without members; null and scalars are not empty.
    bool isEmpty() const;

    std::optional<QString> optString() const;
    std::optional<qint64> optInt() const;
    std::optional<float> optFloat() const;
    std::optional<bool> optBool() const;
    std::optional<QList<JSON>> optArray() const;

    QString stringValue() const { return optString().value_or(QString()); }
    qint64 intValue() const { return optInt().value_or(0); }
    float floatValue() const { return optFloat().value_or(0.0f); }
    bool boolValue() const { return optBool().value_or(false); }

    // Readings of one member with a caller-given default, used when the default
    // applies for a missing key, a null member or a member of another kind.
    qint64 intValue(const QString &key, qint64 defaultValue) const;
    QString stringValue(const QString &key, const QString &defaultValue) const;
    float floatValue(const QString &key, float defaultValue) const;
    bool boolValue(const QString &key, bool defaultValue) const;

    // Adds or replaces a member; a value that is not an object stays unchanged.
    void set(const QString &key, const JSON &value);

    QJsonValue value() const { return m_value; }

    bool operator==(const JSON &other) const { return m_value == other.m_value; }

private:
    // Never Undefined: lookups of missing keys are normalised to Null.
    QJsonValue m_value = QJsonValue(QJsonValue::Null);
};
