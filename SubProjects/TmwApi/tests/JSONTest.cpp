/*
 * Tests the JSON wrapper and the JSONMembers reader: key presence, typed readings with and without
 * defaults, null handling, number clamping, parsing, writing and array access. Most cases read
 * kSample, which holds one member of each kind, including zero, empty text, false, an empty array,
 * null, a fraction, numeric text and Booleans.
 */
#include <TmwApi/Models/JSON.h>
#include <TmwApi/Models/JSONMembers.h>

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using ApiTest::json;

namespace {

const char *const kSample = R"({"zero":0,"empty":"","no":false,"list":[],"nothing":null,
    "three":3,"fraction":3.9,"text12":"12","five":5,"word":"w","yes":true,"half":0.5})";

// One row of the key-presence table: a label for failures, the value, the key to ask for and the
// expected answer.
struct HasKeyCase
{
    const char *name;
    JSON value;
    const char *key;
    bool expected;
};

} // namespace

TEST(JSON, HasKeyMeansPresentAndNotNull)
{
    const JSON sample = json(kSample);
    // In an object only the null member and the missing key answer false; values that are not
    // objects answer false for any key.
    const HasKeyCase cases[] = {
        {"zero", sample, "zero", true},
        {"empty text", sample, "empty", true},
        {"false", sample, "no", true},
        {"empty array", sample, "list", true},
        {"null member", sample, "nothing", false},
        {"missing key", sample, "absent", false},
        {"array value", json(R"([{"zero":0}])"), "zero", false},
        {"text value", JSON(QJsonValue(QStringLiteral("zero"))), "zero", false},
        {"null value", JSON(), "zero", false},
    };
    for (const HasKeyCase &c : cases)
        EXPECT_EQ(c.value.hasKey(QString::fromLatin1(c.key)), c.expected) << c.name;
}

// Checks that JSONMembers gives the same answers as lookups through the value: 4 values × 12 keys
// are compared reading by reading.
TEST(JSON, MemberReadsAnswerLikeLookups)
{
    // Every kind of member, a missing key, and values that are not objects.
    const JSON sample = json(kSample);
    const JSON values[]
        = {sample, json(R"([{"zero":0}])"), JSON(QJsonValue(QStringLiteral("w"))), JSON()};
    const char *const keys[] = {"zero",     "empty",  "no",   "list", "nothing", "three",
                                "fraction", "text12", "word", "yes",  "half",    "absent"};
    for (const JSON &value : values) {
        const JSONMembers members(value);
        for (const char *key : keys) {
            const QLatin1StringView name(key);
            const JSON member = value[name];
            EXPECT_EQ(members.hasKey(name), value.hasKey(name)) << key;
            EXPECT_EQ(members.stringValue(name), member.stringValue()) << key;
            // Also compares nullness, so a missing member and an empty text cannot be mixed up.
            EXPECT_EQ(members.stringValue(name).isNull(), member.stringValue().isNull()) << key;
            EXPECT_EQ(members.boolValue(name), member.boolValue()) << key;
            EXPECT_EQ(members.intValue(name), member.intValue()) << key;
            EXPECT_EQ(members[name], member) << key;
        }
    }
}

// A default is returned only when the stored kind differs: "fraction" 3.9 is a number and reads as
// 3, while "text12" and "yes" give the default 7.
TEST(JSON, DefaultedReadingsFallBackOnlyWhenKindDiffers)
{
    const JSON sample = json(kSample);
    struct IntCase
    {
        const char *key;
        qint64 expected;
    };
    // No conversion between kinds: a numeric text and a Boolean are not numbers.
    for (const IntCase &c : {IntCase {"three", 3}, IntCase {"absent", 7}, IntCase {"nothing", 7},
                             IntCase {"text12", 7}, IntCase {"yes", 7}, IntCase {"fraction", 3}})
        EXPECT_EQ(sample.intValue(QString::fromLatin1(c.key), 7), c.expected) << c.key;

    struct TextCase
    {
        const char *key;
        const char *expected;
    };
    for (const TextCase &c :
         {TextCase {"five", "d"}, TextCase {"nothing", "d"}, TextCase {"empty", ""},
          TextCase {"word", "w"}, TextCase {"absent", "d"}})
        EXPECT_EQ(sample.stringValue(QString::fromLatin1(c.key), QStringLiteral("d")),
                  QString::fromLatin1(c.expected))
            << c.key;

    EXPECT_FLOAT_EQ(sample.floatValue(QStringLiteral("half"), 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(sample.floatValue(QStringLiteral("word"), 2.0f), 2.0f);
    EXPECT_TRUE(sample.boolValue(QStringLiteral("yes"), false));
    EXPECT_FALSE(sample.boolValue(QStringLiteral("no"), true));
    // "zero" is a number, not a Boolean, so the default true comes back.
    EXPECT_TRUE(sample.boolValue(QStringLiteral("zero"), true));

    // Non-optional readings reset to the kind's empty value.
    EXPECT_EQ(sample[QStringLiteral("text12")].intValue(), 0);
    EXPECT_EQ(sample[QStringLiteral("five")].stringValue(), QString());
    EXPECT_FALSE(sample[QStringLiteral("nothing")].boolValue());
}

TEST(JSON, IsNullOnlyForNullAndMissing)
{
    const JSON sample = json(kSample);
    EXPECT_TRUE(sample[QStringLiteral("absent")].isNull());
    EXPECT_TRUE(sample[QStringLiteral("nothing")].isNull());
    EXPECT_TRUE(sample[QStringLiteral("three")][QStringLiteral("deeper")].isNull());
    for (const char *key : {"zero", "empty", "list", "no"})
        EXPECT_FALSE(sample[QString::fromLatin1(key)].isNull()) << key;
}

TEST(JSON, IntegersStayExactAndOutOfRangeNumbersClamp)
{
    // The big value is above 2^53, yet it must read exactly; ±1e300 clamp to the qint64 limits;
    // -2.7 truncates toward zero, giving -2.
    const JSON value = json(R"({"big":9007199254740993,"huge":1e300,"tiny":-1e300,"neg":-2.7})");
    EXPECT_EQ(value[QStringLiteral("big")].intValue(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(value[QStringLiteral("huge")].intValue(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(value[QStringLiteral("tiny")].intValue(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(value[QStringLiteral("neg")].intValue(), -2);
    EXPECT_EQ(value[QStringLiteral("huge")].floatValue(), std::numeric_limits<float>::infinity());
}

TEST(JSON, ParseGivesNullForAnythingButAnObjectOrArray)
{
    // Empty, truncated, scalar and trailing input all parse to null.
    for (const char *bytes : {"", "{", "[1,", "nul", "\"text\"", "12", "{\"a\":1} trailing"})
        EXPECT_TRUE(JSON::parse(QByteArray(bytes)).isNull()) << bytes;
    EXPECT_TRUE(JSON::parse(QByteArray("\xff\xfe\x00\x01", 4)).isNull());
    EXPECT_EQ(JSON::parse("[1,2]").elements().size(), 2);
}

TEST(JSON, WriteAndMemberWrites)
{
    JSON value = json(R"({"a":1})");
    value.set(QStringLiteral("b"), JSON(QJsonArray {1, 2}));
    // Setting null keeps the key with a null value, as the written output shows.
    value.set(QStringLiteral("a"), JSON()); // null is written, not removed
    EXPECT_EQ(value.write().value(), QByteArray(R"({"a":null,"b":[1,2]})"));
    EXPECT_EQ(JSON::parse(value.write().value()), value);

    JSON array = json("[1]");
    // Setting a member on an array leaves it unchanged.
    array.set(QStringLiteral("a"), JSON(QJsonValue(1)));
    EXPECT_EQ(array.write().value(), QByteArray("[1]"));

    // Null and scalar values have nothing to write, so the optional is empty.
    EXPECT_FALSE(JSON().write().has_value());
    EXPECT_FALSE(JSON(QJsonValue(3)).write().has_value());
}

TEST(JSON, ElementsOnlyForArrays)
{
    // An object has no elements; indexing past either end of an array gives null.
    EXPECT_EQ(json(R"({"a":1,"b":2})").elements().size(), 0);
    EXPECT_TRUE(JSON().elements().isEmpty());
    EXPECT_FALSE(json(R"({"a":1})").optArray().has_value());
    const JSON array = json(R"(["x",{"k":"v"}])");
    EXPECT_EQ(array[0].stringValue(), QStringLiteral("x"));
    EXPECT_EQ(array[1][QStringLiteral("k")].stringValue(), QStringLiteral("v"));
    EXPECT_TRUE(array[2].isNull());
    EXPECT_TRUE(array[-1].isNull());
}
