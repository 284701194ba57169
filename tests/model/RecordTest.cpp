/*
 * Tests JSON decoding and encoding of the record types (cat coats, collars, placed objects), trust
 * stage thresholds and UUID text. Each decode case starts from a valid Json::Value, changes one
 * key, and expects either a value equal to the original or a Json::DecodeError. The random UUID
 * test relies on SystemRandomOverride reseeding the shared generator for its scope, so two scopes
 * seeded with 1 must yield the same id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/CatCoat.h"
#include "model/CatCoats.h"
#include "model/Collar.h"
#include "model/PlacedObject.h"
#include "model/SystemRandom.h"
#include "model/TrustStage.h"
#include "model/Uuid.h"

namespace {

using Json::Value;

// The round trip goes through dump and parse, so the coat must survive textual JSON and not only a
// copy of the Value.
TEST(CatCoatJson, DecodeAndRoundTrip) {
    const CatCoat coat = CatCoats::byID("cat_calico")->coat;
    const Value json = coat.toJson();
    EXPECT_EQ(CatCoat::fromJson(Value::parse(json.dump())), coat);

    // A missing required key must throw rather than fall back to a default.
    Value missing = json;
    missing.erase("furLength");
    EXPECT_THROW(CatCoat::fromJson(missing), Json::DecodeError);

    // Unknown keys are ignored on decode and are not carried back out by toJson.
    Value extra = json;
    extra["sparkle"] = 3;
    const CatCoat decoded = CatCoat::fromJson(extra);
    EXPECT_EQ(decoded, coat);
    EXPECT_FALSE(decoded.toJson().contains("sparkle"));

    // Integer literals in a colour object must decode as doubles, so 1 becomes 1.0.
    Value integral = json;
    integral["base"] = Value::parse(R"({"r": 1, "g": 0, "b": 1})");
    EXPECT_EQ(CatCoat::fromJson(integral).base, (RGB{1.0, 0.0, 1.0}));
}

// ASSERT_EQ holds because -0.0 == 0.0 compares true in IEEE arithmetic. The hash must then agree
// as well, or hashed containers would treat two equal coats as different keys.
TEST(CatCoatJson, HashTreatsNegativeZeroAsZero) {
    CatCoat a = CatCoats::all()[0].coat;
    CatCoat b = a;
    a.points = 0.0;
    b.points = -0.0;
    ASSERT_EQ(a, b);
    EXPECT_EQ(std::hash<CatCoat>{}(a), std::hash<CatCoat>{}(b));
}

// Rows sit on each side of a boundary. 12 reaches visitor while 11.999 stays stranger, so a stage
// is reached at its threshold or above. NaN fails every comparison and falls to stranger, as do
// negative values.
TEST(TrustStage, Reached) {
    const std::pair<double, TrustStage> rows[] = {
        {12, TrustStage::visitor},      {11.999, TrustStage::stranger}, {-3, TrustStage::stranger},
        {64.99, TrustStage::regular},   {65, TrustStage::friend_},      {100, TrustStage::shadow},
        {1e9, TrustStage::shadow},      {std::nan(""), TrustStage::stranger}, {0, TrustStage::stranger},
    };
    for (const auto& [trust, stage] : rows) EXPECT_EQ(TrustStages::reached(trust), stage) << trust;
    // Thresholds are indexed by the enum's integer value, so allCases must yield the five stages
    // in ascending order. Each threshold must also map back to its own stage.
    const double thresholds[] = {0, 12, 35, 65, 100};
    for (TrustStage stage : allCases<TrustStage>()) {
        EXPECT_EQ(TrustStages::threshold(stage), thresholds[static_cast<int>(stage)]);
        EXPECT_EQ(TrustStages::reached(TrustStages::threshold(stage)), stage);
    }
    // The enum case needs a trailing underscore because friend is a C++ keyword, but its raw value
    // has none.
    EXPECT_EQ(rawValue(TrustStage::friend_), "friend");
    EXPECT_GT(TrustStage::regular, TrustStage::visitor);
}

// Each row wraps a decode in a lambda so that one table covers both outcomes. ok rows must not
// throw, and every other row must throw Json::DecodeError specifically, not just any exception.
TEST(Records, DecodeTable) {
    const std::string uuidText = "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3";
    const Value placed = {{"id", uuidText}, {"object", "box"}, {"x", 10}, {"y", 20.5}, {"tipped", false}};
    struct Row {
        const char* name;
        std::function<void()> decode;
        bool ok;
    };
    const Row rows[] = {
        {"charm heart", [] { Collar::fromJson(Value::parse(R"({"color": {"r":1,"g":0,"b":0}, "charm": "heart"})")); }, true},
        {"charm gold", [] { Collar::fromJson(Value::parse(R"({"color": {"r":1,"g":0,"b":0}, "charm": "gold"})")); }, false},
        {"collar without color", [] { Collar::fromJson(Value::parse(R"({"charm": "none"})")); }, false},
        {"placed object", [&] { PlacedObject::fromJson(placed); }, true},
        {"placed object without tipped",
         [&] {
             // tipped is required even though false looks like a natural default.
             Value v = placed;
             v.erase("tipped");
             PlacedObject::fromJson(v);
         },
         false},
        {"uuid in braces",
         [&] {
             // UUID text must be exactly the 36-character hyphenated form. This row and the next
             // three reject braces, missing hyphens and a 35-character string.
             Value v = placed;
             v["id"] = "{" + uuidText + "}";
             PlacedObject::fromJson(v);
         },
         false},
        {"uuid without hyphens",
         [&] {
             Value v = placed;
             v["id"] = "0A1B2C3D4E5F4A6B8C7D8E9FA0B1C2D3";
             PlacedObject::fromJson(v);
         },
         false},
        {"uuid of 35 characters",
         [&] {
             Value v = placed;
             v["id"] = uuidText.substr(1);
             PlacedObject::fromJson(v);
         },
         false},
        {"uuid with a space",
         [&] {
             // The length is still 36 here, but the first character is a space, so the parse must
             // reject the character itself and not only the length.
             Value v = placed;
             v["id"] = " " + uuidText.substr(1);
             PlacedObject::fromJson(v);
         },
         false},
    };
    for (const Row& row : rows) {
        if (row.ok) {
            EXPECT_NO_THROW(row.decode()) << row.name;
        } else {
            EXPECT_THROW(row.decode(), Json::DecodeError) << row.name;
        }
    }
}

// parse accepts lower-case hex, while text() emits upper case. Parsing that text again yields an
// equal id.
TEST(Records, UuidText) {
    const std::string lower = "0a1b2c3d-4e5f-4a6b-8c7d-8e9fa0b1c2d3";
    const auto id = Uuid::parse(lower);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    EXPECT_EQ(Uuid::parse(id->text()), id);
    // Any version and variant bits are accepted when reading.
    EXPECT_TRUE(Uuid::parse("00000000-0000-0000-0000-000000000000"));

    // toJson writes the upper-case form, and the lower-case spelling still decodes to an equal
    // object.
    const PlacedObject p{*id, "mug", 1, 2, true};
    Value json = p.toJson();
    EXPECT_EQ(json["id"], "0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    json["id"] = lower;
    EXPECT_EQ(PlacedObject::fromJson(json), p);
}

// Each override scope reseeds with 1, so both random() calls consume the same word sequence.
TEST(Records, RandomUuidRepeatsWithFixedGenerator) {
    Uuid first, second;
    {
        SystemRandomOverride fixed(1);
        first = Uuid::random();
    }
    {
        SystemRandomOverride fixed(1);
        second = Uuid::random();
    }
    EXPECT_EQ(first, second);
    // The high nibble of byte 6 holds version 4 and the top two bits of byte 8 hold variant 10, as
    // in the standard version 4 UUID layout.
    EXPECT_EQ(first.bytes[6] >> 4, 4);
    EXPECT_EQ(first.bytes[8] >> 6, 2);
    // 0x910A2DEC89025CC1 is the first word of state 1.
    EXPECT_EQ(first.text().substr(0, 18), "910A2DEC-8902-4CC1");
}

}  // namespace
