#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QObject;

// Typed reads out of a decoded JSON object with fixed defaults (missing, null or
// mistyped entries never fail), and a filler that copies entries into an object's
// own declared properties by name.
class JSONUtils final
{
public:
    JSONUtils() = delete;

    // A number's integer value (fraction dropped, saturated to 64 bits; a boolean
    // gives 0 or 1); -1 otherwise.
    static qint64 intValue(const QString &key, const QJsonObject &json);
    // The text; "" otherwise (a number is not turned into text).
    static QString stringValue(const QString &key, const QJsonObject &json);
    // A number's truth (non-zero) or a boolean; false otherwise.
    static bool booleanValue(const QString &key, const QJsonObject &json);
    // A number (or boolean) as a 32-bit float; 0 otherwise.
    static float floatValue(const QString &key, const QJsonObject &json);
    // The nested object or array; an empty one otherwise.
    static QJsonObject dictionaryValue(const QString &key, const QJsonObject &json);
    static QJsonArray arrayValue(const QString &key, const QJsonObject &json);

    // Loads the sample resource ":/book-detail.json" and decodes it; answers whether
    // both worked (a missing or broken sample is logged).
    static bool jsonTest();

    // Fills the Q_PROPERTYs the object's own class declares (inherited ones are
    // left alone) from the entries of the same name; never creates dynamic
    // properties. int, qint64, float, double and bool properties take numbers and
    // booleans; QString properties take the entry's text (a number as its decimal
    // text); other property types, null entries and entries of a kind the property
    // cannot hold leave the property unchanged. Each property is logged (verbose).
    static void parseObject(const QJsonObject &json, QObject *object);
};
