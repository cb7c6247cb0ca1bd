/*
 * Tests the JSONUtils readers and parseObject. Each reader fetches one typed value from a
 * QJsonObject by key and falls back to a default when the key is missing or the entry has another
 * type. parseObject copies entries into the Q_PROPERTY members that a QObject subclass declares
 * itself. sample() supplies one object holding every JSON type, including an integer above 2^53
 * and a double far beyond qint64. The two sample classes declare properties of different C++ types
 * so each conversion branch is reached. LogCapture records the log lines written, so warnings and
 * verbose traces can be checked.
 */
#include <TmwCore/Utils/JSONUtils.h>

#include "support/LogCapture.h"

#include <QJsonDocument>
#include <QObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QJsonObject sample()
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; intValue is expected to return it
    // exactly.
    return QJsonDocument::fromJson(R"({
        "n": 12, "two": 2, "zero": 0, "f": 3.7, "neg": -3.7, "s": "12", "st": "true",
        "null": null, "t": true, "big": 9007199254740993, "huge": 1e300,
        "obj": {"a": 1}, "arr": [1, 2], "@count": 4
    })")
        .object();
}

class SpecSample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 count MEMBER m_count)
    Q_PROPERTY(QString title MEMBER m_title)
    Q_PROPERTY(QStringList tags MEMBER m_tags)

public:
    // Members start at values the JSON never supplies, so an untouched property stays visibly
    // unchanged; tags keeps "keep" when its array is not copied.
    qint64 m_count = 0;
    QString m_title;
    QStringList m_tags = {QStringLiteral("keep")};
};

class TypesSample : public SpecSample
{
    Q_OBJECT
    Q_PROPERTY(int small MEMBER m_small)
    Q_PROPERTY(double ratio MEMBER m_ratio)
    Q_PROPERTY(float scale MEMBER m_scale)
    Q_PROPERTY(bool flag MEMBER m_flag)
    Q_PROPERTY(QString note MEMBER m_note)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(uint width MEMBER m_width)

public:
    QString label() const { return QStringLiteral("fixed"); }

    // Each member starts at a value that differs from what the JSON holds, so the tests see
    // whether it was written. label has no setter.
    int m_small = -5;
    double m_ratio = -1;
    float m_scale = -1;
    bool m_flag = false;
    QString m_note = QStringLiteral("unchanged");
    uint m_width = 9;
};

} // namespace

TEST(JSONUtils, IntValue)
{
    const QJsonObject json = sample();
    struct Row
    {
        const char *key;
        qint64 value;
    };
    // Non-numbers give −1 and doubles are cut toward zero (3.7 → 3, −3.7 → −3). true gives 1, and
    // 1e300 saturates at the qint64 maximum.
    const Row rows[] = {
        {"missing", -1},
        {"null", -1},
        {"s", -1},
        {"obj", -1},
        {"arr", -1},
        {"n", 12},
        {"f", 3},
        {"neg", -3},
        {"t", 1},
        {"big", 9007199254740993LL},
        {"huge", std::numeric_limits<qint64>::max()},
        {"@count", 4}, // keys are entries, nothing special
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(JSONUtils::intValue(QString::fromLatin1(row.key), json), row.value);
    }
}

TEST(JSONUtils, StringBooleanFloat)
{
    const QJsonObject json = sample();
    EXPECT_EQ(JSONUtils::stringValue(QStringLiteral("s"), json), QStringLiteral("12"));
    // Only JSON strings are returned. The number 12 is not converted, and numbers, null and
    // missing keys all yield an empty QString.
    EXPECT_EQ(JSONUtils::stringValue(QStringLiteral("n"), json), QString());
    EXPECT_EQ(JSONUtils::stringValue(QStringLiteral("null"), json), QString());
    EXPECT_EQ(JSONUtils::stringValue(QStringLiteral("missing"), json), QString());

    // Any non-zero number counts as true, 3.7 included, while the string "true" counts as false.
    EXPECT_TRUE(JSONUtils::booleanValue(QStringLiteral("two"), json));
    EXPECT_TRUE(JSONUtils::booleanValue(QStringLiteral("t"), json));
    EXPECT_TRUE(JSONUtils::booleanValue(QStringLiteral("f"), json));
    EXPECT_FALSE(JSONUtils::booleanValue(QStringLiteral("zero"), json));
    EXPECT_FALSE(JSONUtils::booleanValue(QStringLiteral("st"), json));
    EXPECT_FALSE(JSONUtils::booleanValue(QStringLiteral("null"), json));
    EXPECT_FALSE(JSONUtils::booleanValue(QStringLiteral("missing"), json));

    EXPECT_FLOAT_EQ(JSONUtils::floatValue(QStringLiteral("f"), json), 3.7f);
    EXPECT_FLOAT_EQ(JSONUtils::floatValue(QStringLiteral("t"), json), 1.0f);
    EXPECT_EQ(JSONUtils::floatValue(QStringLiteral("s"), json), 0.0f);
    EXPECT_EQ(JSONUtils::floatValue(QStringLiteral("null"), json), 0.0f);
    // The value is narrowed to float, so 1e300 overflows to infinity instead of failing.
    EXPECT_TRUE(std::isinf(JSONUtils::floatValue(QStringLiteral("huge"), json)));
}

TEST(JSONUtils, ContainersDefaultToEmpty)
{
    const QJsonObject json = sample();
    EXPECT_EQ(JSONUtils::dictionaryValue(QStringLiteral("obj"), json),
              QJsonObject({{QStringLiteral("a"), 1}}));
    EXPECT_EQ(JSONUtils::arrayValue(QStringLiteral("arr"), json), QJsonArray({1, 2}));
    // An entry of the wrong kind, a number, a string, null or a missing key each gives an empty
    // container.
    for (const char *key : {"arr", "missing", "null", "n"})
        EXPECT_TRUE(JSONUtils::dictionaryValue(QString::fromLatin1(key), json).isEmpty()) << key;
    for (const char *key : {"obj", "missing", "null", "s"})
        EXPECT_TRUE(JSONUtils::arrayValue(QString::fromLatin1(key), json).isEmpty()) << key;
}

TEST(JSONUtils, JsonTestReportsAMissingSample)
{
    TmwTest::LogCapture capture;
    // jsonTest needs a sample named book-detail.json. Without it, it returns false and logs a
    // warning naming the file.
    EXPECT_FALSE(JSONUtils::jsonTest());
    EXPECT_TRUE(capture.contains(LogLevel::Warning, QStringLiteral("book-detail.json")));
}

TEST(JSONUtils, ParseObjectFillsDeclaredPropertiesOnly)
{
    TmwTest::LogCapture capture;
    SpecSample object;
    const QJsonObject json = QJsonDocument::fromJson(
                                 R"({"count": 5, "title": 7, "tags": ["a"], "extra": 1,
                                         "objectName": "renamed"})")
                                 .object();
    // The number 7 is written into the QString title as "7", and the array is not copied into
    // tags. extra creates no dynamic property, and objectName, declared by QObject, is left empty.
    JSONUtils::parseObject(json, &object);
    EXPECT_EQ(object.m_count, 5);
    EXPECT_EQ(object.m_title, QStringLiteral("7"));
    EXPECT_EQ(object.m_tags, QStringList {QStringLiteral("keep")});
    // Never a dynamic property, never an inherited one.
    EXPECT_TRUE(object.dynamicPropertyNames().isEmpty());
    EXPECT_TRUE(object.objectName().isEmpty());
    // Verbose output traces each own property with its type name in declaration order, plus one
    // line for the QStringList it does not convert.
    EXPECT_EQ(capture.messages(LogLevel::Verbose),
              (QStringList {QStringLiteral("key=count   --   type:qlonglong"),
                            QStringLiteral("key=title   --   type:QString"),
                            QStringLiteral("key=tags   --   type:QStringList"),
                            QStringLiteral("unknow type:QStringList")}));
}

TEST(JSONUtils, ParseObjectTypeCases)
{
    TypesSample object;
    const QJsonObject json = QJsonDocument::fromJson(R"({
        "count": 5, "small": 1e12, "ratio": 2.5, "scale": 1.5, "flag": 3,
        "note": 0.1, "label": "x", "width": 4
    })")
                                 .object();
    // count belongs to SpecSample and stays 0. 1e12 clamps to the int maximum and 3 becomes true.
    // 0.1 is written as the text "0.1", and the read-only label is not set.
    JSONUtils::parseObject(json, &object);
    EXPECT_EQ(object.m_count, 0); // inherited
    EXPECT_EQ(object.m_small, std::numeric_limits<int>::max());
    EXPECT_EQ(object.m_ratio, 2.5);
    EXPECT_EQ(object.m_scale, 1.5f);
    EXPECT_TRUE(object.m_flag);
    EXPECT_EQ(object.m_note, QStringLiteral("0.1"));
    EXPECT_EQ(object.m_width, 9u); // other number widths are not filled

    // Null and mistyped entries keep the values; nothing crashes.
    const QJsonObject bad = QJsonDocument::fromJson(R"({
        "small": "12", "ratio": null, "scale": [1], "flag": "yes", "note": null
    })")
                                .object();
    // Strings for numbers or bools, null, and an array for a float all leave the earlier values in
    // place.
    JSONUtils::parseObject(bad, &object);
    EXPECT_EQ(object.m_small, std::numeric_limits<int>::max());
    EXPECT_EQ(object.m_ratio, 2.5);
    EXPECT_EQ(object.m_scale, 1.5f);
    EXPECT_TRUE(object.m_flag);
    EXPECT_EQ(object.m_note, QStringLiteral("0.1"));

    const QJsonObject texts = QJsonDocument::fromJson(R"({"note": true, "small": false})").object();
    // A JSON bool becomes the text "1" in a QString property and 0 in an int property when false.
    JSONUtils::parseObject(texts, &object);
    EXPECT_EQ(object.m_note, QStringLiteral("1"));
    EXPECT_EQ(object.m_small, 0);

    // A null target must return without touching anything; this call checks only that it does not
    // crash.
    JSONUtils::parseObject(json, nullptr);
}

#include "JSONUtilsTest.moc"
