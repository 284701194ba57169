/*
 * Tests GameState: how trust events are recorded under daily caps, trust bounds and stage floors,
 * day rollover, the journal and the shelf, JSON encoding and decoding of the whole state, of Cat
 * and of Settings, reading pet scale within its range, saturating counters, and encoding that
 * refuses values it could not read back. The fixture fixes the time zone to UTC and seeds the
 * system random generator, so day keys and random UUIDs come out the same on every run. record()
 * first rolls the day over, then applies the event within its cap. Several expectations depend on
 * that order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

#include "model/CatCoats.h"
#include "model/GameState.h"
#include "model/SystemRandom.h"
#include "model/TimeZoneOverride.h"

namespace {

using namespace std::chrono;
using Json::Value;

// A fixed clock, so every day key here is "2026-03-05" under UTC.
const Date now = sys_days{2026y / March / 5} + 12h;

// A state with a cat met at `now` and the given trust. Its day field is left unset, so the first
// record rolls the day over.
GameState withCat(double trust) {
    GameState s(now);
    s.cat = Cat{};
    s.cat->trust = trust;
    s.cat->metOn = now;
    return s;
}

class GameStateTest : public ::testing::Test {
protected:
    TimeZoneOverride tz{"UTC0"};
    // Seeded system randomness, so Uuid::random() is repeatable across runs.
    SystemRandomOverride rng{7};
};

TEST_F(GameStateTest, Record) {
    {
        GameState s = withCat(11.9);
        // 11.9 plus a treat's 3 is 14.9, and record returns the stage when trust has moved. The
        // later blocks show it returns nullopt once the event adds nothing.
        EXPECT_EQ(s.record(TrustEvent::treat, now), TrustStage::visitor);
        EXPECT_NEAR(s.cat->trust, 14.9, 1e-9);
    }
    {  // caps: 3, 3, 3, then nothing
        GameState s = withCat(0);
        // Treats add 3 each against a daily cap of 9, so the fourth adds nothing: trust ends at 9,
        // not 12.
        for (int i = 0; i < 4; ++i) s.record(TrustEvent::treat, now);
        EXPECT_EQ(s.cat->trust, 9);
        EXPECT_EQ(s.earnedToday["treat"], 9);
    }
    {  // the 16th stroke adds nothing
        GameState s = withCat(0);
        // Fifteen strokes fill the stroke cap of 3.0, which works out to 0.2 each.
        for (int i = 0; i < 15; ++i) s.record(TrustEvent::stroke, now);
        EXPECT_EQ(s.earnedToday["stroke"], 3.0);
        const double trust = s.cat->trust;
        EXPECT_EQ(s.record(TrustEvent::stroke, now), std::nullopt);
        EXPECT_EQ(s.cat->trust, trust);
    }
    {  // gentleStop with 1.5 earned adds 0.5
        GameState s = withCat(20);
        // Setting the day to today stops record from rolling over and clearing the 1.5 already
        // earned.
        s.day = GameState::dayKey(now);
        s.earnedToday["gentleStop"] = 1.5;
        // Only the 0.5 left under the cap of 2 is added, so trust goes from 20 to 20.5.
        s.record(TrustEvent::gentleStop, now);
        EXPECT_EQ(s.cat->trust, 20.5);
        EXPECT_EQ(s.earnedToday["gentleStop"], 2);
    }
    {  // lowering events stop at the threshold of the stage held; caps count magnitudes
        GameState s = withCat(36);
        // Trust drops from 36 but stops at 35, the threshold of the stage held. The second event
        // leaves it at 35.
        s.record(TrustEvent::grabbed, now);
        EXPECT_EQ(s.cat->trust, 35);
        s.record(TrustEvent::grabbed, now);
        EXPECT_EQ(s.cat->trust, 35);
        // The count reaches its cap of 3 after two events, although trust fell only one point. A
        // third grab is refused and the count stays at 3.
        EXPECT_EQ(s.earnedToday["grabbed"], 3);
        EXPECT_EQ(s.record(TrustEvent::grabbed, now), std::nullopt);
        EXPECT_EQ(s.earnedToday["grabbed"], 3);
    }
    {  // up to 100 and no further
        GameState s = withCat(99.5);
        // 99.5 plus 3 is held to 100.
        EXPECT_EQ(s.record(TrustEvent::treat, now), TrustStage::shadow);
        EXPECT_EQ(s.cat->trust, 100);
        EXPECT_EQ(s.record(TrustEvent::treat, now), std::nullopt);
        EXPECT_EQ(s.cat->trust, 100);
        // The day's treat count still grows to 6 while trust stays at 100.
        EXPECT_EQ(s.earnedToday["treat"], 6);
    }
    {  // a new day empties the day's counts, also with no cat
        for (bool hasCat : {true, false}) {
            GameState s = hasCat ? withCat(0) : GameState(now);
            s.day = "2026-03-04";
            s.earnedToday["treat"] = 9;
            s.findsToday = 2;
            // The rollover clears earnedToday and findsToday before the event is applied. Without
            // a cat, the event itself is not counted.
            s.record(TrustEvent::treat, now);
            EXPECT_EQ(s.day, "2026-03-05");
            EXPECT_EQ(s.findsToday, 0);
            EXPECT_EQ(s.earnedToday.count("treat"), hasCat ? 1u : 0u);
            if (hasCat) {
                EXPECT_EQ(s.cat->trust, 3);
            }
        }
    }
    {
        GameState s(now);
        // rollOver reports true when the day key changes, here from empty to today, and false
        // later on the same day.
        EXPECT_TRUE(s.rollOver(now));
        EXPECT_FALSE(s.rollOver(now + 1h));
    }
}

TEST_F(GameStateTest, Journal) {
    GameState s(now);
    s.note("Alone.", now);
    // With no cat, a note is dated day 1.
    EXPECT_EQ(s.journal.back().day, 1);
    s.cat = Cat{};
    s.cat->metOn = now - days{2};
    for (int i = 0; i < 80; ++i) s.note("Line " + std::to_string(i), now);
    // All 80 entries are kept, the first as it was written.
    ASSERT_EQ(s.journal.size(), 80u);
    EXPECT_EQ(s.journal.front().text, "Line 0");
    // The cat was met two days earlier, so notes written now are on its day 3.
    EXPECT_EQ(s.journal.back().day, 3);
    EXPECT_EQ(s.journal.back().date, now);
    s.shelve(*Find::byID("leaf"));
    s.shelve(*Find::byID("leaf"));
    // Shelving the same find twice counts 2 under its id.
    EXPECT_EQ(s.shelf["leaf"], 2);
}

TEST_F(GameStateTest, FindsBroughtCountsDifferentCatalogueFinds) {
    GameState s(now);
    EXPECT_EQ(s.findsBrought(), 0u);
    for (int i = 0; i < 3; ++i) s.shelve(*Find::byID("leaf"));
    // Counts distinct catalogue finds on the shelf, not how many times each was shelved.
    EXPECT_EQ(s.findsBrought(), 1u);
    s.shelve(Find::all().back());
    EXPECT_EQ(s.findsBrought(), 2u);
    // A save from a build whose catalogue had more finds.
    s.shelf["gone-from-the-catalogue"] = 4;
    // Ids no longer in the catalogue are ignored, whatever their count.
    EXPECT_EQ(s.findsBrought(), 2u);
    for (const Find& find : Find::all()) s.shelve(find);
    EXPECT_EQ(s.findsBrought(), Find::all().size());
}

// Fills every field, including the optional ones, a non-ASCII name and a fixed DNA seed, so a
// round trip exercises every encoder and decoder.
GameState fullState() {
    // The extra 30 s makes lastSeen a time that is not on a whole minute.
    GameState s(sys_days{2026y / March / 5} + 12h + 30s);
    Cat cat;
    cat.id = Uuid::random();
    cat.name = "Mïsu 🐈";
    SeededRNG g(3);
    cat.dna = DNA::stray(g);
    cat.stage = LifeStage::child;
    cat.trust = 42.25;
    cat.metOn = sys_days{2025y / December / 24} + 8h;
    cat.strokes = 12;
    cat.treats = 4;
    cat.plays = 1;
    cat.collar = Collar{Collar::colors()[2], Collar::Charm::bell};
    cat.strayCoat = CatCoats::all()[3].coat;
    cat.straySpecies = "cat_tuxedo";
    Mind mind;
    mind.hunger = 0.75;
    mind.unansweredBids = 2;
    cat.mind = mind;
    s.cat = cat;
    s.day = "2026-03-05";
    s.findsToday = 1;
    s.earnedToday["treat"] = 3;
    s.shelf["leaf"] = 2;
    s.tastes["ham"] = Taste::loved;
    s.placed.push_back({Uuid::random(), "box", 100.5, 0, false});
    s.note("First line.", sys_days{2026y / March / 1} + 1h);
    s.firsts = {"met", "treat"};
    s.settings.energy = Energy::lively;
    s.settings.volume = 0.8;
    return s;
}

TEST_F(GameStateTest, JsonRoundTrip) {
    // A fresh state leaves out the cat, writes the day as an empty string and carries version 2.
    const Value fresh = GameState(now).toJson();
    EXPECT_FALSE(fresh.contains("cat"));
    EXPECT_EQ(fresh["day"], "");
    EXPECT_EQ(fresh["version"], 2);
    EXPECT_EQ(GameState::fromJson(fresh), GameState(now));

    const GameState s = fullState();
    const Value json = s.toJson();
    // The round trip goes through text, so number and string formatting are covered too.
    EXPECT_EQ(GameState::fromJson(Value::parse(json.dump())), s);
    // The UUID is written in the form text() gives, which the trailing comment says is upper case.
    EXPECT_EQ(json["cat"]["id"], s.cat->id.text());  // upper case
    EXPECT_EQ(json["cat"]["metOn"], "2025-12-24T08:00:00Z");
    // The life stage is written as an integer, not a name.
    EXPECT_TRUE(json["cat"]["stage"].is_number_integer());
    EXPECT_TRUE(json["firsts"].is_array());
}

TEST_F(GameStateTest, CatDecodeTable) {
    const Value cat = fullState().toJson()["cat"];
    struct Row {
        const char* name;
        std::function<void(Value&)> edit;
        bool ok;
    };
    // Rows edit a valid cat object, and ok says whether Cat::fromJson must accept the result.
    const Row rows[] = {
        {"optional keys null",
         [](Value& v) {
             // Each optional key may hold null…
             for (const char* key : {"name", "collar", "strayCoat", "straySpecies", "mind"}) v[key] = nullptr;
         },
         true},
        {"optional keys missing",
         [](Value& v) {
             // …or be missing, and both decode.
             for (const char* key : {"name", "collar", "strayCoat", "straySpecies", "mind"}) v.erase(key);
         },
         true},
        {"lower-case uuid",
         [](Value& v) {
             // UUIDs are accepted in lower case as well.
             std::string id = Json::asString(v["id"], "id");
             for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             v["id"] = id;
         },
         true},
        {"without trust", [](Value& v) { v.erase("trust"); }, false},
        {"stage 5", [](Value& v) { v["stage"] = 5; }, false},
        {"stage 0", [](Value& v) { v["stage"] = 0; }, false},
        {"stage 2.0", [](Value& v) { v["stage"] = 2.0; }, true},
        {"seed -1", [](Value& v) { v["dna"]["seed"] = -1; }, false},
        {"seed 4294967296", [](Value& v) { v["dna"]["seed"] = 4294967296ll; }, false},
        {"seed 4294967295", [](Value& v) { v["dna"]["seed"] = 4294967295ll; }, true},
        {"strokes 1.5", [](Value& v) { v["strokes"] = 1.5; }, false},
        {"metOn without zone", [](Value& v) { v["metOn"] = "2025-12-24T08:00:00"; }, false},
    };
    for (const Row& row : rows) {
        Value v = cat;
        row.edit(v);
        if (row.ok) {
            EXPECT_NO_THROW(Cat::fromJson(v)) << row.name;
        } else {
            EXPECT_THROW(Cat::fromJson(v), Json::DecodeError) << row.name;
        }
    }
    Value nulls = cat;
    nulls["mind"] = nullptr;
    nulls["name"] = nullptr;
    const Cat decoded = Cat::fromJson(nulls);
    // Null decodes as absent.
    EXPECT_FALSE(decoded.mind);
    EXPECT_FALSE(decoded.name);
    // Absent fields are left out when encoding, not written back as null.
    EXPECT_FALSE(decoded.toJson().contains("mind"));
}

TEST_F(GameStateTest, SettingsDecode) {
    EXPECT_EQ(Settings::fromJson(Settings().toJson()), Settings());
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, Value>>{
             {"energy", 3}, {"energy", 1.5}, {"energy", "1"}, {"soundOn", 1}}) {
        Value v = Settings().toJson();
        v[key] = value;
        EXPECT_THROW(Settings::fromJson(v), Json::DecodeError) << key << " " << value.dump();
    }
    Value v = Settings().toJson();
    v.erase("staysAround");
    // staysAround is required in Settings decoded on its own.
    EXPECT_THROW(Settings::fromJson(v), Json::DecodeError);
    v = Settings().toJson();
    v["energy"] = 0;
    // 0 is the lowest energy, sleepy.
    EXPECT_EQ(Settings::fromJson(v).energy, Energy::sleepy);
}

TEST_F(GameStateTest, PetScaleIsReadWithinTheSlidersRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The scale is read within 0.6–1.8, and non-finite values give 1.0.
    for (const auto& [saved, used] : std::initializer_list<std::pair<double, double>>{
             {-1, 0.6}, {0, 0.6}, {0.6, 0.6}, {1.0, 1.0}, {1.8, 1.8}, {2.5, 1.8}, {50, 1.8},
             {nan, 1.0}, {inf, 1.0}, {-inf, 1.0}}) {
        Settings s;
        s.petScale = saved;
        EXPECT_EQ(s.clampedPetScale(), used) << saved;
        if (std::isfinite(saved)) {
            // Reading clamps only the returned value; the stored field keeps what was saved.
            EXPECT_EQ(s.petScale, saved);
        }
    }
}

TEST_F(GameStateTest, CountsStopAtTheLargestValue) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // At the maximum the increment stays put. The minimum still moves up by one to −largest.
    for (auto [n, next] : {std::pair<std::int64_t, std::int64_t>{0, 1}, {-1, 0}, {largest - 1, largest},
                           {largest, largest}, {std::numeric_limits<std::int64_t>::min(), -largest}})
        EXPECT_EQ(saturatingIncrement(n), next) << n;
    // It also works at compile time and for other integer types.
    static_assert(saturatingIncrement(std::numeric_limits<int>::max()) == std::numeric_limits<int>::max());

    GameState s(now);
    const Find find = Find::all().front();
    s.shelf[find.id] = largest;
    s.shelve(find);
    // The shelf count saturates instead of wrapping around.
    EXPECT_EQ(s.shelf.at(find.id), largest);
    s.shelve(Find::all().back());
    // A find not yet on the shelf starts at 1.
    EXPECT_EQ(s.shelf.at(Find::all().back().id), 1);
}

TEST_F(GameStateTest, EncodingFailsOnWhatCannotBeReadBack) {
    GameState s = fullState();
    // NaN cannot be written as JSON, so toJson throws instead of producing a file that would not
    // load.
    s.cat->trust = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(s.toJson(), Json::EncodeError);
    // Year 0 is outside what Iso8601::format writes.
    GameState old(Date{sys_days{year{0} / June / 1}});
    EXPECT_THROW(old.toJson(), Json::EncodeError);
}

}  // namespace
