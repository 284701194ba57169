/*
 * Checks the JSON decoding and encoding helpers used by the model types. One table runs each
 * decode as a closure and expects either no exception or a Json::DecodeError, covering missing,
 * null, wrongly typed and out-of-range values. A round-trip test parses dumped Mind and RGB values
 * back and expects them to be equal, and non-finite doubles must raise Json::EncodeError. A last
 * test covers optional keys, where an absent key and a null key both read as no value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "model/Json.h"
#include "model/Mind.h"
#include "model/RGB.h"

namespace {

using Json::Value;

// Each Mind row starts from a valid default encoding, so it can change or remove one key and test
// only that key.
Value mindJson() { return Mind().toJson(); }

TEST(Json, DecodeTable) {
    struct Row {
        const char* name;
        std::function<void()> decode;
        bool ok;
    };
    // Each row's closure either asserts inside itself or only calls the decoder, and ok says
    // whether it must finish without throwing.
    const Row rows[] = {
        {"integral number as a double",
         [] { EXPECT_EQ(RGB::fromJson(Value::parse(R"({"r": 1, "g": 0.5, "b": 0})")), (RGB{1, 0.5, 0})); },
         true},
        {"unknown key ignored",
         [] { RGB::fromJson(Value::parse(R"({"r": 1, "g": 0.5, "b": 0, "alpha": "x"})")); }, true},
        {"RGB without b", [] { RGB::fromJson(Value::parse(R"({"r": 1, "g": 0.5})")); }, false},
        {"RGB with null b", [] { RGB::fromJson(Value::parse(R"({"r": 1, "g": 0.5, "b": null})")); }, false},
        {"RGB as an array", [] { RGB::fromJson(Value::parse("[1, 0.5, 0]")); }, false},
        {"true for a number", [] { RGB::fromJson(Value::parse(R"({"r": true, "g": 0.5, "b": 0})")); }, false},
        {"string for a number", [] { RGB::fromJson(Value::parse(R"({"r": "1", "g": 0.5, "b": 0})")); }, false},
        {"Mind without annoyance",
         [] {
             Value v = mindJson();
             v.erase("annoyance");
             Mind::fromJson(v);
         },
         false},
        {"integer given 1.7",
         [] {
             Value v = mindJson();
             // 1.7 has a fraction, so integer decoding must reject it, while the next row's 2.0 is
             // accepted as 2.
             v["unansweredBids"] = 1.7;
             Mind::fromJson(v);
         },
         false},
        {"integer given 2.0",
         [] {
             Value v = mindJson();
             v["unansweredBids"] = 2.0;
             EXPECT_EQ(Mind::fromJson(v).unansweredBids, 2);
         },
         true},
        {"integer given 2^63 as a float", [] { Json::asInt(Value(0x1p63), "x"); }, false},
        {"integer given 2^64 - 1", [] { Json::asInt(Value(std::uint64_t(-1)), "x"); }, false},
        {"uint32 given 4294967296", [] { Json::asU32(Value(4294967296ll), "x"); }, false},
        {"uint32 given -1", [] { Json::asU32(Value(-1), "x"); }, false},
        {"uint32 given 4294967295", [] { EXPECT_EQ(Json::asU32(Value(4294967295u), "x"), 4294967295u); }, true},
        {"uint32 given 4294967295.0", [] { EXPECT_EQ(Json::asU32(Value(4294967295.0), "x"), 4294967295u); }, true},
        {"0 for a boolean", [] { Json::asBool(Value(0), "x"); }, false},
        {"number for a string", [] { Json::asString(Value(1), "x"); }, false},
    };
    // EXPECT_THROW accepts only Json::DecodeError, so a row that throws any other type also fails.
    for (const Row& row : rows) {
        if (row.ok) {
            EXPECT_NO_THROW(row.decode()) << row.name;
        } else {
            EXPECT_THROW(row.decode(), Json::DecodeError) << row.name;
        }
    }
}

TEST(Json, RoundTripAndEncodeFailure) {
    Mind m;
    m.hunger = 0.123456789;
    m.unansweredBids = 3;
    // Dumping to text and parsing back checks the whole path, including that 0.123456789 survives
    // the text form exactly.
    EXPECT_EQ(Mind::fromJson(Value::parse(m.toJson().dump())), m);
    // The integer field must be written as a JSON integer, not as 3.0.
    EXPECT_TRUE(m.toJson()["unansweredBids"].is_number_integer());

    const RGB c{0.1, 0.2, 0.3};
    EXPECT_EQ(RGB::fromJson(Value::parse(c.toJson().dump())), c);

    // NaN and infinity have no JSON form, so encoding throws instead of writing them.
    EXPECT_THROW((RGB{std::numeric_limits<double>::quiet_NaN(), 0, 0}).toJson(), Json::EncodeError);
    Mind bad;
    bad.curiosity = std::numeric_limits<double>::infinity();
    EXPECT_THROW(bad.toJson(), Json::EncodeError);
}

TEST(Json, OptionalKeys) {
    const Value v = Value::parse(R"({"a": null, "b": 3})");
    // A null key and an absent key both give nullopt; only a present value of the wrong type
    // throws, as the string read of 3 shows.
    EXPECT_EQ(Json::optInt(v, "a"), std::nullopt);
    EXPECT_EQ(Json::optInt(v, "missing"), std::nullopt);
    EXPECT_EQ(Json::optInt(v, "b"), 3);
    EXPECT_THROW(Json::optString(v, "b"), Json::DecodeError);
}

}  // namespace
