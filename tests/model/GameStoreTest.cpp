/*
 * Tests GameStore, which keeps the game state in memory and loads and saves it as save.json with a
 * save.json.bak backup in a per-profile data folder. The tests cover reading another platform's
 * files, lenient decoding with defaults, recovery from a damaged save or backup, migration from
 * the old pets format, writes that leave the old file intact on failure, backup rotation, file
 * permissions, removal of leftover temporaries, observer notifications and profile names.
 * StoreTest sends the store to a fresh temporary folder and gives it a clock that reads the
 * fixture's `now`. Tests move `now` between open(), save() and files() to control lastSeen and the
 * seconds put into the names of set-aside files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "model/CatCoats.h"
#include "model/GameStore.h"
#include "model/SystemRandom.h"
#include "model/TimeZoneOverride.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Json::Value;

// Unix seconds used as the start clock. The number also appears in the names of files set aside at
// that moment.
constexpr std::int64_t startSeconds = 1767225600;

// A Date at a whole number of Unix seconds.
Date unix(std::int64_t secs) { return Date{seconds{secs}}; }

// Points the data folder at a fresh temporary folder and fixes the clock and the system
// generator, so no test touches the real home folder.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's with a unique suffix and creates the folder.
        char pattern[] = "/tmp/mewbarrow-store-XXXXXX";
        root = mkdtemp(pattern);
        // The old values are saved before they are overwritten. TearDown restores them before any
        // later SetUp in the same test saves them again, so every saved entry holds the original
        // values.
        saveEnv("XDG_DATA_HOME");
        saveEnv("HOME");
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("HOME", (root / "home").c_str(), 1);
        // The ProfileNames test shows the store builds its folder under XDG_DATA_HOME, so this is
        // where it reads and writes.
        folder = root / "data" / GameStore::folderName();
    }
    void TearDown() override {
        for (const auto& [name, value] : savedEnv) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // Variables that were absent before are removed again, not set to empty.
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        // Owner permissions are restored first, so removal does not fail on a folder whose mode
        // was lowered. Errors are ignored because teardown must not throw.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    std::unique_ptr<GameStore> open() {
        // No explicit path, so the default location under the data folder is used. The clock
        // lambda reads `now` on every call, so changing `now` later moves the store's time.
        return std::make_unique<GameStore>(std::nullopt, [this] { return now; });
    }

    void write(const std::string& name, const std::string& bytes) {
        // Creates the folder first, because most tests write before the store has made it.
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::optional<std::string> read(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        // nullopt when the file cannot be opened, so tests can check that a file is missing.
        if (!in) return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file in the folder with its bytes ("<dir>" for a directory).
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> out;
        std::error_code ec;
        // The error_code form yields an empty map when the folder is missing, instead of throwing.
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            // Directories are marked "<dir>" rather than read.
            out[name] = entry.is_directory() ? "<dir>" : read(name).value_or("<unreadable>");
        }
        return out;
    }

    fs::path root;
    fs::path folder;
    Date now = unix(startSeconds);
    SystemRandomOverride rng{11};
    TimeZoneOverride tz{"UTC0"};

private:
    void saveEnv(const char* name) {
        const char* v = std::getenv(name);
        // Records whether the variable existed, so TearDown can tell unset from empty.
        savedEnv.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
};

// A state with everything in it, as a file of ours would hold.
GameState goodState(Date at) {
    GameState s(at);
    Cat cat;
    cat.id = Uuid::random();
    cat.name = "Biscuit";
    SeededRNG g(5);
    cat.dna = DNA::stray(g);
    cat.trust = 40;
    // Meeting 30 hours before `at` makes the cat more than one day old.
    cat.metOn = at - hours{30};
    cat.mind = Mind();
    s.cat = cat;
    s.day = "2026-01-01";
    s.firsts = {"met"};
    return s;
}

std::string goodFile(Date at, const std::string& name = "Biscuit") {
    GameState s = goodState(at);
    s.cat->name = name;
    // Indented by two, the layout that the compatibility test shows the store writes.
    return s.toJson().dump(2);
}

// --- compatibility ------------------------------------------------------------------------

TEST_F(StoreTest, ReadsTheOtherPlatformsFileAndWritesOurs) {
    // A file from the other platform with an unknown key, an escaped slash, a seed at the 32-bit
    // maximum, integers where doubles are stored, an upper-case UUID and a string charm.
    const std::string theirs = R"({
  "version" : 2,
  "firsts" : [ "treat", "met", "find" ],
  "somethingNew" : { "x" : 1 },
  "day" : "2025-12-31",
  "findsToday" : 1,
  "earnedToday" : { "treat" : 3 },
  "shelf" : { "leaf" : 2 },
  "tastes" : { "ham" : "loved", "milk" : "refused" },
  "placed" : [ { "id" : "5C5D1E7A-0B7F-4E51-9B6A-6A4C1E2F3D4B", "object" : "box", "x" : 412, "y" : 0, "tipped" : false } ],
  "journal" : [ { "id" : "7D3B1A2C-1E2F-4A5B-8C9D-0E1F2A3B4C5D", "date" : "2025-12-30T18:04:11Z", "day" : 3, "text" : "It brought you a leaf. \/ 🍂" } ],
  "settings" : { "petScale" : 1, "soundOn" : true, "volume" : 0.45, "overFullScreen" : false, "hideFromCapture" : false,
                 "quietInCalls" : true, "batterySaver" : true, "energy" : 1, "roamWindows" : true, "comesToYou" : true,
                 "bringsFinds" : true, "knocksThingsOver" : true, "quietWhileWorking" : true, "staysAround" : false,
                 "openWindowAtLaunch" : true },
  "lastSeen" : "2025-12-31T09:00:00Z",
  "cat" : {
    "id" : "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF",
    "name" : "Mïmi 🐾",
    "dna" : { "speciesID" : "cat_calico", "chubby" : 1, "sizeFactor" : 1, "voice" : 1.05, "seed" : 4294967295,
              "coat" : { "base" : { "r" : 1, "g" : 0.5, "b" : 0 }, "marking" : { "r" : 0, "g" : 0, "b" : 0 },
                         "white" : { "r" : 1, "g" : 1, "b" : 1 }, "eye" : { "r" : 0.5, "g" : 0.7, "b" : 0.2 },
                         "nose" : { "r" : 0.8, "g" : 0.5, "b" : 0.5 }, "point" : { "r" : 0.2, "g" : 0.1, "b" : 0.1 },
                         "stripes" : 0, "whiteAmount" : 0.62, "points" : 0, "patches" : 1, "furLength" : 1 } },
    "stage" : 4, "trust" : 35, "metOn" : "2025-12-28T10:00:00Z", "strokes" : 10, "treats" : 3, "plays" : 0,
    "collar" : { "color" : { "r" : 0.2, "g" : 0.5, "b" : 0.8 }, "charm" : "star" }
  }
})";
    write("save.json", theirs);
    auto store = open();
    const GameState& s = store->state();
    ASSERT_TRUE(s.cat);
    EXPECT_EQ(*s.cat->name, "Mïmi 🐾");
    EXPECT_EQ(s.cat->dna.seed, 4294967295u);
    EXPECT_EQ(s.cat->trust, 35);
    EXPECT_EQ(s.cat->id.text(), "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF");
    // The JSON escape "\/" decodes to a plain slash.
    EXPECT_EQ(s.journal.at(0).text, "It brought you a leaf. / 🍂");
    // firsts becomes a set, so the file's order is not kept.
    EXPECT_EQ(s.firsts, (std::set<std::string>{"find", "met", "treat"}));
    EXPECT_EQ(s.cat->collar->charm, Collar::Charm::star);

    const GameState before = s;
    // A minute later, save writes lastSeen at this moment.
    now = unix(startSeconds + 60);
    store->save();
    auto reopened = open();
    GameState after = reopened->state();
    EXPECT_EQ(after.lastSeen, now);
    // lastSeen aside, saving and reopening gives back exactly the state read from the other
    // platform's file.
    after.lastSeen = before.lastSeen;
    EXPECT_EQ(after, before);

    const std::string ours = *read("save.json");
    // Unknown keys are dropped on save, and absent optionals are not written as null.
    EXPECT_EQ(ours.find("somethingNew"), std::string::npos);
    EXPECT_EQ(ours.find("null"), std::string::npos);
    // The first "seed" key in the file is written as a plain integer followed by a comma, with no
    // fraction or exponent.
    EXPECT_EQ(ours.find("\"seed\": 4294967295,"), ours.find("\"seed\""));
    EXPECT_NE(ours.find("\"strokes\": 10"), std::string::npos);
    // Whole counts are written without ".0".
    EXPECT_EQ(ours.find("\"strokes\": 10.0"), std::string::npos);
    const Value parsed = Value::parse(ours);
    // The set is written back as a sorted array.
    EXPECT_EQ(parsed["firsts"], Value::parse(R"(["find", "met", "treat"])"));
    // Keys come out sorted: the first key of the file is "cat".
    EXPECT_EQ(ours.substr(0, 10), "{\n  \"cat\":");
}

// --- leniency ------------------------------------------------------------------------------

TEST_F(StoreTest, MissingKeysTakeTheirDefaults) {
    const Date at = now;
    struct Row {
        const char* name;
        std::function<void(Value&)> edit;
        std::function<void(const GameState&)> check;
    };
    // Each row removes or changes something in a full good file. decodeLeniently must still
    // succeed, and check confirms the value taken.
    const Row rows[] = {
        {"settings without volume", [](Value& v) { v["settings"].erase("volume"); v["settings"]["soundOn"] = false; },
         [](const GameState& s) {
             // A missing volume takes its default of 0.45, while the other settings in the file
             // are kept.
             EXPECT_EQ(s.settings.volume, 0.45);
             EXPECT_FALSE(s.settings.soundOn);
         }},
        {"cat without mind and collar",
         [](Value& v) {
             v["cat"].erase("mind");
             v["cat"].erase("collar");
         },
         [](const GameState& s) {
             EXPECT_FALSE(s.cat->mind);
             EXPECT_FALSE(s.cat->collar);
         }},
        {"cat without stage", [](Value& v) { v["cat"].erase("stage"); },
         [](const GameState& s) { EXPECT_EQ(s.cat->stage, LifeStage::teen); }},
        {"dna without seed", [](Value& v) { v["cat"]["dna"].erase("seed"); },
         [](const GameState& s) { EXPECT_EQ(s.cat->dna.seed, 1u); }},
        {"mind without annoyance",
         [](Value& v) {
             v["cat"]["mind"].erase("annoyance");
             v["cat"]["mind"]["hunger"] = 0.9;
         },
         [](const GameState& s) {
             EXPECT_EQ(s.cat->mind->annoyance, 0);
             EXPECT_EQ(s.cat->mind->hunger, 0.9);
         }},
        {"coat without furLength",
         [](Value& v) { v["cat"]["dna"]["coat"].erase("furLength"); },
         [](const GameState& s) {
             // A missing coat key is filled from the catalogue coat of the cat's species.
             EXPECT_EQ(s.cat->dna.coat->furLength, CatCoats::byID(s.cat->dna.speciesID)->coat.furLength);
         }},
        {"stray coat without stripes",
         [](Value& v) {
             v["cat"]["strayCoat"] = CatCoats::all()[0].coat.toJson();
             v["cat"]["strayCoat"].erase("stripes");
             v["cat"]["straySpecies"] = "cat_tuxedo";
         },
         [](const GameState& s) { EXPECT_EQ(s.cat->strayCoat->stripes, 0); }},
        {"collar without charm",
         [](Value& v) { v["cat"]["collar"] = Value::parse(R"({"color": {"r": 1, "g": 1, "b": 1}})"); },
         [](const GameState& s) { EXPECT_EQ(s.cat->collar->charm, Collar::Charm::none); }},
        {"version 3", [](Value& v) { v["version"] = 3; },
         [](const GameState& s) { EXPECT_EQ(s.version, 2); }},
        {"unknown top-level key", [](Value& v) { v["fromTheFuture"] = Value::array({1, 2}); },
         [](const GameState& s) { EXPECT_TRUE(s.cat); }},
    };
    for (const Row& row : rows) {
        Value file = goodState(at).toJson();
        row.edit(file);
        const auto state = GameStore::decodeLeniently(file.dump(), at);
        ASSERT_TRUE(state) << row.name;
        row.check(*state);
    }
    // Leniency covers only missing optional keys. A wrong type, an unknown enum value or a missing
    // required key still makes the whole decode fail.
    const std::pair<const char*, std::function<void(Value&)>> failing[] = {
        {"unknown charm",
         [](Value& v) { v["cat"]["collar"] = Value::parse(R"({"color": {"r": 1, "g": 1, "b": 1}, "charm": "gold"})"); }},
        {"placed without tipped",
         [](Value& v) {
             v["placed"] = Value::array({Value::parse(R"({"id": "5C5D1E7A-0B7F-4E51-9B6A-6A4C1E2F3D4B", "object": "box", "x": 1, "y": 2})")});
         }},
        {"trust as text", [](Value& v) { v["cat"]["trust"] = "high"; }},
        {"mind as a number", [](Value& v) { v["cat"]["mind"] = 3; }},
        {"journal entry without text",
         [](Value& v) {
             v["journal"] = Value::array({Value::parse(R"({"id": "7D3B1A2C-1E2F-4A5B-8C9D-0E1F2A3B4C5D", "date": "2025-12-30T18:04:11Z", "day": 3})")});
         }},
    };
    for (const auto& [name, edit] : failing) {
        Value file = goodState(at).toJson();
        edit(file);
        EXPECT_FALSE(GameStore::decodeLeniently(file.dump(), at)) << name;
    }
}

TEST_F(StoreTest, DeepMergeKeepsNullsAndReplacesArrays) {
    const Value base = Value::parse(R"({"a": {"b": 1, "c": 2}, "list": [1, 2], "keep": true})");
    // Objects merge key by key at every depth. An explicit null replaces the old value instead of
    // deleting the key, arrays are replaced whole, and keys only in base are kept.
    const Value over = Value::parse(R"({"a": {"c": null, "d": 4}, "list": [3], "new": {"x": 1}})");
    EXPECT_EQ(GameStore::deepMerge(base, over),
              Value::parse(R"({"a": {"b": 1, "c": null, "d": 4}, "list": [3], "keep": true, "new": {"x": 1}})"));
}

// --- recovery ------------------------------------------------------------------------------

struct RecoveryRow {
    const char* name;
    // nullopt means the file does not exist.
    std::optional<std::string> save, backup;  // "<dir>" makes save.json a directory
    enum Source { fresh, fromSave, fromBackup } source;
    // Only the files named here are checked; other files may exist too.
    std::vector<std::string> keptAfterLoad;     // extra files the load must have kept, by name
};

TEST_F(StoreTest, RecoveryTable) {
    // Bytes that do not parse as JSON.
    const std::string garbage = "{ not json at all";
    // The cat names tell whether the loaded state came from the save or from the backup.
    const std::string good = goodFile(unix(startSeconds - 100), "FromSave");
    const std::string goodBackup = goodFile(unix(startSeconds - 200), "FromBackup");
    // These names carry startSeconds, the clock at load time.
    const std::string unreadable = "save-unreadable-1767225600.json";
    const std::string unreadableBak = "save-unreadable-1767225600.json.bak";
    // For each mix of save and backup: which state must load, and which files must be set aside as
    // "unreadable" copies.
    const RecoveryRow rows[] = {
        {"none/none", std::nullopt, std::nullopt, RecoveryRow::fresh, {}},
        {"garbage/none", garbage, std::nullopt, RecoveryRow::fresh, {unreadable}},
        {"garbage/good", garbage, goodBackup, RecoveryRow::fromBackup, {unreadable}},
        {"good/garbage", good, garbage, RecoveryRow::fromSave, {}},
        {"garbage/garbage", garbage, garbage + "!", RecoveryRow::fresh, {unreadable, unreadableBak}},
        {"none/garbage", std::nullopt, garbage, RecoveryRow::fresh, {unreadableBak}},
        {"directory/good", "<dir>", goodBackup, RecoveryRow::fromBackup, {unreadable}},
        {"directory/none", "<dir>", std::nullopt, RecoveryRow::fresh, {unreadable}},
    };
    for (const RecoveryRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh folder and environment.
        TearDown();
        SetUp();
        // The clock is reset because the previous row moved it on.
        now = unix(startSeconds);
        fs::create_directories(folder);
        if (row.save == "<dir>") {
            // A folder with content at the save's path, so it cannot be opened as a file.
            fs::create_directories(folder / "save.json" / "inside");
        } else if (row.save) {
            write("save.json", *row.save);
        }
        if (row.backup) write("save.json.bak", *row.backup);

        auto store = open();
        const GameState& s = store->state();
        switch (row.source) {
            case RecoveryRow::fresh: EXPECT_FALSE(s.cat); break;
            case RecoveryRow::fromSave: EXPECT_EQ(s.cat->name, "FromSave"); break;
            case RecoveryRow::fromBackup: EXPECT_EQ(s.cat->name, "FromBackup"); break;
        }
        const auto afterLoad = files();
        for (const std::string& kept : row.keptAfterLoad) {
            ASSERT_TRUE(afterLoad.contains(kept)) << kept;
            if (kept == unreadable) {
                // A set-aside copy holds the exact bytes it replaced. A directory save is set
                // aside as a directory.
                EXPECT_EQ(afterLoad.at(kept), row.save == "<dir>" ? "<dir>" : *row.save);
            }
            if (kept == unreadableBak) {
                EXPECT_EQ(afterLoad.at(kept), *row.backup);
            }
        }
        if (row.save == "<dir>") {
            // After load, nothing is left at the save's path, so the first save can create the
            // file there.
            EXPECT_FALSE(afterLoad.contains("save.json"));
        }
        if (!row.save && !row.backup) {
            // With no files at all, loading creates nothing.
            EXPECT_TRUE(afterLoad.empty());
        }

        store->save();
        const auto afterFirst = files();
        ASSERT_TRUE(afterFirst.contains("save.json"));
        const std::string first = afterFirst.at("save.json");
        // The first save does not rotate a save.json that failed to load into the backup: when the
        // state came from the backup, or the save was garbage and a backup existed, the backup
        // keeps its bytes.
        if (row.source == RecoveryRow::fromBackup || (row.save == garbage && row.backup)) {
            EXPECT_EQ(afterFirst.at("save.json.bak"), *row.backup);  // the backup survives the first save
        }
        if (row.source == RecoveryRow::fromSave) {
            // A save.json that loaded becomes the backup on the first save.
            EXPECT_EQ(afterFirst.at("save.json.bak"), good);
        }
        if (!row.save && !row.backup) {
            EXPECT_FALSE(afterFirst.contains("save.json.bak"));
        }

        now += seconds{5};
        store->save();
        const auto afterSecond = files();
        // Each later save moves the previous save.json into the backup.
        EXPECT_EQ(afterSecond.at("save.json.bak"), first);
        for (const std::string& kept : row.keptAfterLoad) {
            ASSERT_TRUE(afterSecond.contains(kept)) << kept;
            // Saving never touches the set-aside files.
            EXPECT_EQ(afterSecond.at(kept), afterLoad.at(kept)) << kept;
        }
        // No name may start with ".save.json", so each save removes the temporary file it wrote
        // through.
        for (const auto& [name, bytes] : afterSecond) EXPECT_NE(name.rfind(".save.json", 0), 0u) << name;
    }
}

TEST_F(StoreTest, CurrentFormatWithDamagedVersion) {
    {  // "version": "2" with a cat and no pets is still the current format
        Value file = goodState(now).toJson();
        // The version is written as a string, as a damaged file might hold it.
        file["version"] = "2";
        write("save.json", file.dump());
        auto store = open();
        ASSERT_TRUE(store->state().cat);
        EXPECT_EQ(store->state().cat->name, "Biscuit");
        EXPECT_EQ(store->state().version, 2);
        // With a cat present, the file is read as the current format, and no first-format copy is
        // made.
        EXPECT_FALSE(read("save-v1.json"));
    }
    TearDown();
    SetUp();
    {  // without cat or pets it is migrated; an earlier migration's copy stays untouched
        Value file = goodState(now).toJson();
        file["version"] = "2";
        file.erase("cat");
        file["settings"]["volume"] = 0.9;
        write("save-v1.json", "earlier");
        // Without a cat or pets, the file is migrated as the first format. save-v1.json already
        // exists, so the copy goes to a name carrying the load time.
        write("save.json", file.dump());
        auto store = open();
        EXPECT_FALSE(store->state().cat);
        EXPECT_EQ(store->state().settings.volume, 0.9);
        // An existing save-v1.json is never overwritten.
        EXPECT_EQ(read("save-v1.json"), "earlier");
        EXPECT_EQ(read("save-v1-1767225600.json"), file.dump());
    }
}

// --- migration -----------------------------------------------------------------------------

Value pet(const char* name, bool isOut, bool ranAway, Value stage = 2) {
    Value p = Value::object();
    p["name"] = name;
    p["dna"] = {{"speciesID", "cat_black"}, {"seed", 77}, {"coat", CatCoats::byID("cat_black")->coat.toJson()}};
    p["stage"] = stage;
    p["isOut"] = isOut;
    p["ranAway"] = ranAway;
    p["needs"] = {{"bond", 20}};
    p["petsReceived"] = 5;
    p["mealsEaten"] = 2.0;
    return p;
}

TEST_F(StoreTest, MigrationTable) {
    const auto migrate = [&](const Value& file) {
        // Migration runs through the same decodeLeniently as loading. A failure is recorded, and a
        // fresh state is returned so the block can go on.
        auto state = GameStore::decodeLeniently(file.dump(), now);
        EXPECT_TRUE(state);
        return state.value_or(GameState(now));
    };
    {  // a pet that ran away loses to one that is out
        // Both pets are out, but the one that ran away is skipped, so "Home" is chosen.
        const Value file = {{"pets", {pet("Gone", true, true), pet("Home", true, false)}}};
        const GameState s = migrate(file);
        EXPECT_EQ(s.cat->name, "Home");
        // The rows here and in the bond table fit trust = 35 + bond, held to 35–65. Bond 20 gives
        // 55.
        EXPECT_EQ(s.cat->trust, 55);
        EXPECT_EQ(s.cat->strokes, 5);
        // strokes come from petsReceived, and treats from mealsEaten, which is accepted although
        // it was stored as 2.0.
        EXPECT_EQ(s.cat->treats, 2);
        EXPECT_EQ(s.cat->stage, LifeStage::child);
        EXPECT_EQ(s.cat->dna.seed, 77u);
        // The old format has no meeting date, so the cat is met at load time, and the one journal
        // line is on day 1.
        EXPECT_EQ(s.cat->metOn, now);
        ASSERT_EQ(s.journal.size(), 1u);
        EXPECT_EQ(s.journal[0].text, "You two go back a while.");
        EXPECT_EQ(s.journal[0].day, 1);
    }
    {  // none out: the first with a coat and a stage above 0
        Value noCoat = pet("NoCoat", false, false);
        noCoat["dna"].erase("coat");
        const Value file = {{"pets", {noCoat, pet("Zero", false, false, 0), pet("First", false, false),
                                      pet("Second", false, false)}}};
        // With no pet out, pets without a coat or at stage 0 are skipped. The first pet that
        // qualifies wins over later ones.
        EXPECT_EQ(migrate(file).cat->name, "First");
    }
    {  // bond table
        const std::pair<std::optional<Value>, double> bonds[] = {
            {Value(50), 65}, {Value(10), 45}, {Value(-20), 35}, {std::nullopt, 35}, {Value("x"), 35}};
        for (const auto& [bond, trust] : bonds) {
            Value p = pet("B", true, false);
            if (bond) {
                p["needs"]["bond"] = *bond;
            } else {
                p.erase("needs");
            }
            EXPECT_EQ(migrate(Value{{"pets", {p}}}).cat->trust, trust) << (bond ? bond->dump() : "none");
        }
    }
    {  // stage 7 is teen; a coat missing keys is completed from the catalogue
        Value p = pet("S", true, false, 7);
        p["dna"]["coat"].erase("furLength");
        p["dna"]["coat"].erase("eye");
        const GameState s = migrate(Value{{"pets", {p}}});
        EXPECT_EQ(s.cat->stage, LifeStage::teen);
        // The pet's coat was the catalogue coat, so once its missing keys are filled it must equal
        // that coat exactly.
        EXPECT_EQ(s.cat->dna.coat, CatCoats::byID("cat_black")->coat);
    }
    {  // settings carried over; no qualifying pet gives no cat
        const Value file = {{"settings", {{"staysAround", true}}}, {"pets", Value::array()}};
        const GameState s = migrate(file);
        // The old settings are merged over the defaults, so keys the file lacks, such as volume,
        // keep their default 0.45.
        EXPECT_TRUE(s.settings.staysAround);
        EXPECT_EQ(s.settings.volume, 0.45);
        // No pet qualifies, so there is no cat.
        EXPECT_FALSE(s.cat);
    }
}

TEST_F(StoreTest, MigrationKeepsTheFirstFormatFileOnce) {
    const Value v1 = {{"pets", {pet("Old", true, false)}}, {"settings", {{"volume", 0.3}}}};
    write("save.json", v1.dump());
    {
        auto store = open();
        EXPECT_EQ(store->state().cat->name, "Old");
        EXPECT_EQ(store->state().settings.volume, 0.3);
        store->save();
    }
    // Migration copies the first-format file byte for byte to save-v1.json.
    EXPECT_EQ(read("save-v1.json"), v1.dump());
    now += seconds{100};
    auto store = open();  // our own file now: nothing more is copied
    EXPECT_EQ(store->state().cat->name, "Old");
    store->save();
    EXPECT_EQ(read("save-v1.json"), v1.dump());
    // The file is in the current format after the first save, so a later load makes no timestamped
    // copy.
    EXPECT_FALSE(read("save-v1-1767225700.json"));
}

// --- write safety --------------------------------------------------------------------------

TEST_F(StoreTest, EncodingFailureWritesNothing) {
    auto store = open();
    store->save();
    const std::string saved = *read("save.json");
    const Date lastSave = store->lastSave();

    now += seconds{10};
    // NaN trust makes encoding throw.
    store->mutate([](GameState& s) {
        s.cat = Cat{};
        s.cat->metOn = s.lastSeen;
        s.cat->trust = std::numeric_limits<double>::quiet_NaN();
    });
    store->save();
    // A failed encode leaves the file on disk and lastSave unchanged.
    EXPECT_EQ(read("save.json"), saved);
    EXPECT_EQ(store->lastSave(), lastSave);

    store->mutate([](GameState& s) {
        s.cat->trust = 1;
        // A name that is not valid UTF-8 fails to encode too, and saveError gives a general
        // message.
        s.cat->name = std::string("bad \xC3\x28 utf-8");
    });
    store->save();
    EXPECT_EQ(read("save.json"), saved);
    EXPECT_EQ(store->lastSave(), lastSave);
    EXPECT_EQ(store->saveError(), "a value could not be written");
}

// A save that cannot be written says why until one succeeds; the state stays in memory and
// observers hear the failure and its end.
TEST_F(StoreTest, FailedSaveKeepsItsReasonUntilASaveSucceeds) {
    const fs::path elsewhere = root / "gone" / "save.json";
    // The parent folder does not exist, so the write fails with ENOENT.
    GameStore store(elsewhere, [this] { return now; });
    int heard = 0;
    store.subscribe([&] { ++heard; });
    store.mutate([](GameState& s) { s.day = "kept"; });
    // Reset after mutate, so only the notifications from save are counted.
    heard = 0;
    store.save();
    ASSERT_TRUE(store.saveError());
    // The message is the system error text followed by the file name in parentheses.
    EXPECT_EQ(*store.saveError(), std::string(std::strerror(ENOENT)) + " (save.json)");
    EXPECT_EQ(heard, 2);  // lastSeen, then the failure
    store.save();
    // The second save notifies only for lastSeen, because the error is unchanged.
    EXPECT_EQ(heard, 3);  // the same failure again is no news
    // The in-memory state survives failed saves.
    EXPECT_EQ(store.state().day, "kept");

    fs::create_directories(elsewhere.parent_path());
    store.save();
    EXPECT_FALSE(store.saveError());
    // The successful save notifies twice, for lastSeen and for the cleared error.
    EXPECT_EQ(heard, 5);
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(StoreTest, HostileFilesAreKeptAsideWithoutCrashing) {
    {  // 100,000 levels under "journal"
        // Nesting deep enough to overflow a recursive parser. The load must set the file aside
        // rather than crash.
        std::string deep = R"({"version": 2, "journal": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
        write("save.json", deep);
        auto store = open();
        EXPECT_FALSE(store->state().cat);
        EXPECT_EQ(read("save-unreadable-1767225600.json"), deep);
    }
    TearDown();
    SetUp();
    {  // over the size cap: moved aside whole
        // The leading spaces push an otherwise good file over the store's size limit.
        write("save.json", std::string(17 * 1024 * 1024, ' ') + goodFile(now));
        auto store = open();
        EXPECT_FALSE(store->state().cat);
        // An oversized file is moved aside whole rather than copied, so save.json is gone.
        EXPECT_FALSE(fs::exists(folder / "save.json"));
        EXPECT_EQ(fs::file_size(folder / "save-unreadable-1767225600.json"), 17u * 1024 * 1024 + goodFile(now).size());
        store->save();
        EXPECT_TRUE(fs::exists(folder / "save.json"));
    }
}

TEST_F(StoreTest, DatesPermissionsAndTemporaryFiles) {
    // Three quarters of a second past the start time.
    now = unix(startSeconds) + microseconds{750000};
    auto store = open();
    store->save();
    // The file keeps whole seconds only, so the fraction is dropped.
    EXPECT_EQ(Value::parse(*read("save.json"))["lastSeen"], "2026-01-01T00:00:00Z");
    auto reopened = open();
    EXPECT_EQ(reopened->state().lastSeen, unix(startSeconds));

    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The folder is private to the owner (0700) and the save file is owner read-write (0600).
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((folder / "save.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    store->save();
    for (const auto& [name, bytes] : files()) {
        // No temporary dot-file is left after a save.
        EXPECT_NE(name[0], '.') << name;
    }
    // lastSave keeps the in-memory time, fraction included, unlike the written lastSeen.
    EXPECT_EQ(store->lastSave(), now);
}

TEST_F(StoreTest, LoadingRemovesOnlyTheTemporariesAKilledSaveLeft) {
    {
        const auto first = open();
        first->save();
        // The second save rotates the first into save.json.bak, so a real backup exists.
        first->save();  // the second keeps the first as the backup
    }
    const std::string save = read("save.json").value();
    const std::string backup = read("save.json.bak").value();
    // Leftover temporaries have the form ".save.json." or ".save.json.bak." followed by exactly
    // six letters or digits.
    for (const char* leftover : {".save.json.a1B2c3", ".save.json.bak.Zz9yY8"}) write(leftover, "{\"half\":");
    // Names that only resemble a leftover, and things that are not regular files.
    for (const char* kept : {".save.json.bak", ".save.json.ABCDEFG", ".save.json.ABCDE", ".save.json.AB-DEF",
                             ".other.json.a1B2c3", ".keep.a1B2c3", "save.json.a1B2c3"})
        write(kept, "kept");
    write("target", "kept");
    // A symlink and a directory with a leftover-shaped name are kept too, because only regular
    // files are removed.
    fs::create_symlink(folder / "target", folder / ".save.json.LINK01");
    fs::create_directory(folder / ".save.json.DIR001");

    const auto store = open();
    const std::map<std::string, std::string> expected{
        {"save.json", save}, {"save.json.bak", backup}, {".save.json.bak", "kept"}, {".save.json.ABCDEFG", "kept"},
        {".save.json.ABCDE", "kept"}, {".save.json.AB-DEF", "kept"}, {".other.json.a1B2c3", "kept"},
        {".keep.a1B2c3", "kept"}, {"save.json.a1B2c3", "kept"}, {"target", "kept"}, {".save.json.LINK01", "kept"},
        {".save.json.DIR001", "<dir>"}};
    // Only the two leftovers are gone, and the save and backup are untouched.
    EXPECT_EQ(files(), expected);
}

// --- store behaviour -----------------------------------------------------------------------

TEST_F(StoreTest, Notifications) {
    auto store = open();
    // Before any save, lastSave holds the earliest Date, year 1.
    EXPECT_EQ(store->lastSave(), Date{sys_days{year{1} / January / 1}});
    int calls = 0;
    std::int64_t seen = -1;
    // Callbacks run after the state changes, so they read the new value.
    const auto token = store->subscribe([&] {
        ++calls;
        seen = store->state().findsToday;
    });
    store->mutate([](GameState& s) { s.findsToday = 4; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 4);
    // setLive notifies as well.
    store->setLive(LiveState{std::string("Fish"), std::nullopt, true, false});
    EXPECT_EQ(calls, 2);

    // A callback may unsubscribe itself and the others.
    GameStore::Token self = 0;
    int selfCalls = 0;
    self = store->subscribe([&] {
        ++selfCalls;
        // Both unsubscribes happen during a notification. The callback for token already ran in
        // this round, because it was subscribed earlier.
        store->unsubscribe(self);
        store->unsubscribe(token);
    });
    store->mutate([](GameState&) {});
    store->mutate([](GameState&) {});
    // After the first round neither callback remains, so the second mutate calls nothing.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(calls, 3);  // called before the later subscriber removed it
}

TEST_F(StoreTest, ProfileNames) {
    const std::string before = GameStore::folderName();
    // Letters, digits, underscore and dash, up to 64 characters, are valid.
    for (const std::string& name : std::vector<std::string>{"dev", "a_b-1", std::string(64, 'x')}) {
        EXPECT_TRUE(GameStore::isValidProfileName(name)) << name;
    }
    for (const std::string& name :
         std::vector<std::string>{"", ".", "../x", "a/b", "a b", "\xC3\xA9", std::string(65, 'x')}) {
        // Names that are empty, are dot paths, contain a slash or space, are not ASCII, or are
        // longer than 64 characters are refused, and the folder name stays as it was.
        EXPECT_FALSE(GameStore::setProfile(name)) << name;
        EXPECT_EQ(GameStore::folderName(), before);
    }
    ASSERT_TRUE(GameStore::setProfile("dev"));
    EXPECT_EQ(GameStore::folderName(), "Mewbarrow-dev");
    // A valid profile adds "-<name>" to the folder under XDG_DATA_HOME.
    EXPECT_EQ(GameStore::dataFolder(), root / "data" / "Mewbarrow-dev");
}

}  // namespace
