/*
 * Loads, saves and publishes the game state, and finds the data folder. Construction clears
 * leftover temporaries, then loadKeepingAside tries save.json and then its backup, each through
 * parseBounded and decodeValueLeniently, which merges the file over fresh defaults or hands a
 * first-format file to migrateV1. Files that fail, or are migrated, are copied aside under new
 * names or moved aside, and moves that fail are queued in pendingMoves_ for save() to retry before
 * it writes anything. Each change to the state, the live state or the save error goes through
 * notify(), which calls observers in subscription order.
 */
#include "model/GameStore.h"

#include <cerrno>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "model/CatCoats.h"
#include "model/Collar.h"
#include "model/Mind.h"
#include "model/SaveFiles.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// Deepest nesting parseBounded accepts, counted in opening brackets and braces.
constexpr int maxNesting = 512;

// A bare file name has an empty parent; "." puts kept copies beside it in the working directory.
fs::path folderOf(const fs::path& url) {
    const fs::path parent = url.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The backup sits beside the save under the same name plus ".bak": "save.json" gives
// "save.json.bak".
fs::path backupOf(const fs::path& url) { return fs::path(url.string() + ".bak"); }

// Whole seconds since the epoch, as decimal text; every file kept aside during one load carries
// the same stamp.
std::string unixSeconds(Date now) { return std::to_string(floor<seconds>(now).time_since_epoch().count()); }

// Any number Json::asInt accepts, a float like 2.0 included, else none instead of a throw; used
// where a wrong type must not abort the load.
std::optional<std::int64_t> integerOf(const Json::Value& value) {
    try {
        return Json::asInt(value, "integer");
    } catch (const Json::DecodeError&) {
        return std::nullopt;
    }
}

// Unlike Json::optField this never throws and returns a present null as a value; null only for a
// non-object or a missing key.
const Json::Value* member(const Json::Value& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isObjectMember(const Json::Value& object, std::string_view key) {
    const Json::Value* v = member(object, key);
    return v && v->is_object();
}

// Only a JSON true counts; the string "true" or the number 1 do not.
bool isTrue(const Json::Value& object, std::string_view key) {
    const Json::Value* v = member(object, key);
    return v && v->is_boolean() && v->get<bool>();
}

// The catalogue coat of the first id that names one, else the catalogue's first coat.
Json::Value catalogueCoat(std::initializer_list<const Json::Value*> ids) {
    // Ids are tried in the order given; a null pointer, a non-string or an id the catalogue does
    // not know is skipped.
    for (const Json::Value* id : ids) {
        if (id && id->is_string()) {
            if (const auto named = CatCoats::byID(id->get_ref<const std::string&>())) return named->coat.toJson();
        }
    }
    // Relies on the catalogue holding at least one coat.
    return CatCoats::all().front().coat.toJson();
}

// A coat object inside `dna` completed from the catalogue coat of its species: files of an
// earlier format lack keys added since.
void completeDNACoat(Json::Value& dna) {
    // With no coat object there is nothing to complete; a null or missing coat is left for
    // decoding to judge.
    if (!dna.is_object() || !isObjectMember(dna, "coat")) return;
    // The catalogue coat is the base, so every key in the file's coat wins and only absent keys
    // are filled.
    dna["coat"] = GameStore::deepMerge(catalogueCoat({member(dna, "speciesID")}), dna["coat"]);
}

// The nested optional records of a cat are completed from their defaults, like the rest
// of the file; null stays none and a wrong type still fails.
void completeCat(Json::Value& cat) {
    // isObjectMember is false for null, so a null mind stays none; a mind of another type is left
    // for fromJson to refuse.
    if (isObjectMember(cat, "mind")) cat["mind"] = GameStore::deepMerge(Mind().toJson(), cat["mind"]);
    if (isObjectMember(cat, "collar")) {
        // The first catalogue colour with no charm supplies any collar key the file lacks.
        const Collar plain{Collar::colors().front(), Collar::Charm::none};
        cat["collar"] = GameStore::deepMerge(plain.toJson(), cat["collar"]);
    }
    const Json::Value* dna = member(cat, "dna");
    if (isObjectMember(cat, "strayCoat")) {
        // The DNA's species is the fallback when the file names no stray species.
        const Json::Value* dnaSpecies = dna ? member(*dna, "speciesID") : nullptr;
        cat["strayCoat"] =
            GameStore::deepMerge(catalogueCoat({member(cat, "straySpecies"), dnaSpecies}), cat["strayCoat"]);
    }
    // Completed after the stray coat, which has already read the DNA's species.
    if (isObjectMember(cat, "dna")) completeDNACoat(cat["dna"]);
}

// Merged under the file's cat: a file without an id gets a fresh random one, and a missing trust
// or stage starts at 0 and teen.
Cat defaultCat(Date now) {
    Cat cat;
    cat.id = Uuid::random();
    cat.dna = DNA();
    cat.stage = LifeStage::teen;
    cat.trust = 0;
    cat.metOn = now;
    return cat;
}

}  // namespace

// --- the store -------------------------------------------------------------------------

Date GameStore::systemNow() { return floor<microseconds>(system_clock::now()); }

// state_ starts from the zero date and is replaced once loading has decided; lastSave_ starts in
// the distant past so any real save is later. An empty Clock falls back to systemNow.
GameStore::GameStore(std::optional<fs::path> url, Clock clock)
    : state_(Date{}), clock_(clock ? std::move(clock) : Clock(systemNow)), lastSave_(sys_days{year{1} / January / 1}) {
    const fs::path folder = dataFolder();
    // The folder must exist before the save or any kept copy can be written into it.
    SaveFiles::makeFolder(folder);
    url_ = url ? *url : folder / "save.json";
    // The instance lock is held by now: nobody else is writing the save.
    SaveFiles::removeLeftoverTemporaries(url_);
    // The leftovers of both the save and its backup are cleared before anything reads or writes
    // either file.
    SaveFiles::removeLeftoverTemporaries(backupOf(url_));
    const Date now = clock_();
    LoadOutcome outcome = loadKeepingAside(url_, now);
    // When no file could be used, the player starts fresh, stamped with the current time.
    state_ = outcome.state ? std::move(*outcome.state) : GameState(now);
    saveDamaged_ = outcome.saveDamaged;
    // Moves that failed while loading are retried at the start of each save.
    pendingMoves_ = std::move(outcome.pendingMoves);
}

// Observers run only after the whole change, so they never see a half-applied one.
void GameStore::mutate(const std::function<void(GameState&)>& change) {
    change(state_);
    notify();
}

void GameStore::setLive(const LiveState& value) {
    live_ = value;
    notify();
}

void GameStore::save() {
    // The stamp goes through mutate, so observers hear of it even if the write below then fails.
    mutate([this](GameState& s) { s.lastSeen = clock_(); });
    std::string bytes;
    try {
        // The strict handler throws on invalid UTF-8 instead of replacing it, and Json::number
        // throws EncodeError for a non-finite value; either way nothing is written.
        bytes = state_.toJson().dump(2, ' ', false, Json::Value::error_handler_t::strict);
    } catch (const Json::EncodeError&) {
        // A value that could not be read back: keep the file as it is.
        setSaveError("a value could not be written");
        return;
    } catch (const Json::Value::exception&) {
        setSaveError("a value could not be written");  // invalid UTF-8
        return;
    }
    bytes.push_back('\n');
    const std::string fileName = url_.filename().string();
    auto failure = [&fileName] {
        // errno from the first failing system call is reported; with errno still 0 the message is,
        // for example, "save.json could not be written".
        return errno ? std::string(std::strerror(errno)) + " (" + fileName + ")" : fileName + " could not be written";
    };
    // Cleared so that an errno left by earlier work is not reported as this save's cause.
    errno = 0;
    // Files still waiting to be kept aside must leave first, since the writes below would replace
    // them.
    if (!runPendingMoves()) {
        setSaveError(failure());
        return;
    }
    // While save.json is known damaged the backup is the good copy: keep it.
    if (!saveDamaged_ && SaveFiles::exists(url_)) {
        // Only a save.json that reads in full becomes the backup; otherwise the old backup stays.
        const SaveFiles::ReadResult previous = SaveFiles::read(url_);
        if (previous.status == SaveFiles::ReadStatus::ok) SaveFiles::writeAtomically(backupOf(url_), previous.bytes);
    }
    if (SaveFiles::writeAtomically(url_, bytes)) {
        // A good write ends the damaged state, so the next save may again turn save.json into the
        // backup.
        saveDamaged_ = false;
        setSaveError(std::nullopt);
    } else {
        setSaveError(failure());
    }
    // Reached after both a good and a failed write; encoding and pending-move failures return
    // before this and leave lastSave_ unchanged.
    lastSave_ = clock_();
}

void GameStore::setSaveError(std::optional<std::string> error) {
    // Repeating the same outcome sends no notification; only a new message, or its arrival or
    // clearing, does.
    if (error == saveError_) return;
    saveError_ = std::move(error);
    notify();
}

GameStore::Token GameStore::subscribe(Observer observer) {
    // Tokens count up from 1 and are never reused, so a stale token cannot remove a later
    // observer.
    const Token token = nextToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void GameStore::unsubscribe(Token token) {
    // An unknown token removes nothing.
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void GameStore::notify() {
    // Iterates a copy, so callbacks may subscribe or unsubscribe without breaking the loop; an
    // observer added during this round is first called on the next notify.
    const auto snapshot = observers_;
    for (const auto& [token, observer] : snapshot) {
        // Each observer is checked against the current list, so one removed by an earlier callback
        // in this round is skipped.
        const bool stillSubscribed =
            std::any_of(observers_.begin(), observers_.end(), [token](const auto& e) { return e.first == token; });
        if (stillSubscribed) observer();
    }
}

bool GameStore::runPendingMoves() {
    // A move is done when its file no longer exists or moveAside succeeds; the rest stay queued
    // for the next save.
    std::erase_if(pendingMoves_, [](const auto& move) {
        return !SaveFiles::exists(move.first) || SaveFiles::moveAside(move.first, move.second).has_value();
    });
    return pendingMoves_.empty();
}

// --- the data folder -------------------------------------------------------------------

namespace {
std::string& folderNameStorage() {
    // A function-local static, so the name is initialised on first use whatever the order of
    // static construction.
    static std::string name = "Mewbarrow";
    return name;
}
}  // namespace

const std::string& GameStore::folderName() { return folderNameStorage(); }

bool GameStore::isValidProfileName(std::string_view name) {
    // Only ASCII letters, digits, '_' and '-' pass, so neither '/' nor '.' can appear: "night-2"
    // passes, "../x" fails.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool GameStore::setProfile(std::string_view name) {
    // The name becomes part of a path: nothing may lead out of the data folder.
    if (!isValidProfileName(name)) return false;
    // A store already made keeps its url_; only later calls to dataFolder see the new name.
    folderNameStorage() = "Mewbarrow-" + std::string(name);
    return true;
}

fs::path GameStore::dataFolder() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is ignored and the next source is tried.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (home && home[0] != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        // With HOME unset or empty, the home directory comes from the password database entry of
        // the current user.
        struct passwd entry {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
            base = fs::path(found->pw_dir) / ".local" / "share";
        } else {
            // Last resort: relative to the working directory.
            base = fs::path(".local") / "share";
        }
    }
    return base / folderName();
}

// --- loading ---------------------------------------------------------------------------

std::optional<GameState> GameStore::load(const fs::path& url, Date now) { return loadKeepingAside(url, now).state; }

GameStore::LoadOutcome GameStore::loadKeepingAside(const fs::path& url, Date now) {
    LoadOutcome outcome;
    const fs::path folder = folderOf(url);
    // One stamp names every file kept aside by this load.
    const std::string secs = unixSeconds(now);

    struct Candidate {
        fs::path path;
        SaveFiles::ReadResult read;
        bool failed = false;
    };
    Candidate candidates[2] = {{url, {}, false}, {backupOf(url), {}, false}};

    // A copy of a file that must be kept; when even that fails, the file itself is moved
    // aside before anything could replace it.
    const auto keep = [&](const Candidate& c, const std::string& name) {
        // Copying needs the bytes read in full; when no copy can be made the original is moved
        // instead.
        if (c.read.status == SaveFiles::ReadStatus::ok && SaveFiles::keepCopy(folder, name, c.read.bytes)) return;
        // A move that fails too is queued, and save() refuses to write until it succeeds.
        if (!SaveFiles::moveAside(c.path, name)) outcome.pendingMoves.emplace_back(c.path, name);
    };

    for (Candidate& c : candidates) {
        c.read = SaveFiles::read(c.path);
        // A missing file is no failure: nothing is kept aside for it.
        if (c.read.status == SaveFiles::ReadStatus::missing) continue;
        if (c.read.status == SaveFiles::ReadStatus::unreadable) {
            c.failed = true;
            continue;
        }
        const std::optional<Json::Value> parsed = parseBounded(c.read.bytes);
        if (parsed && parsed->is_object() && !isCurrentFormat(*parsed)) {
            // The first migration keeps its file as save-v1.json; later ones get
            // "save-v1-<seconds>.json".
            const bool firstMigration = !SaveFiles::exists(folder / "save-v1.json");
            const std::string name = firstMigration ? "save-v1.json" : "save-v1-" + secs + ".json";
            // Only save.json is moved when copying fails, since the first save would overwrite it;
            // a backup stays where it is.
            if (!SaveFiles::keepCopy(folder, name, c.read.bytes) && &c == &candidates[0]) {
                if (!SaveFiles::moveAside(c.path, name)) outcome.pendingMoves.emplace_back(c.path, name);
            }
        }
        // Unparsable bytes or a failed decode mark the candidate failed.
        std::optional<GameState> state = parsed ? decodeValueLeniently(*parsed, now) : std::nullopt;
        if (state) {
            outcome.state = std::move(state);
            // Later candidates are not read once one decodes.
            break;
        }
        c.failed = true;
    }

    // A save.json that failed is kept even when the backup loaded: the first save replaces
    // it, and it may hold newer data than the backup.
    if (candidates[0].failed) {
        outcome.saveDamaged = true;
        // saveDamaged keeps save() from copying this file over the backup.
        keep(candidates[0], "save-unreadable-" + secs + ".json");
    }
    // The backup is kept under the same stamp with ".json.bak", as
    // "save-unreadable-<seconds>.json.bak".
    if (!outcome.state && candidates[1].failed) keep(candidates[1], "save-unreadable-" + secs + ".json.bak");
    return outcome;
}

std::optional<Json::Value> GameStore::parseBounded(std::string_view bytes) {
    // Deep nesting parses, but copying, dumping or comparing such a value recurses once per
    // level: a crafted file would crash every start.
    int depth = 0;
    bool inString = false, escaped = false;
    // Quoted text is skipped character by character, escapes included, so brackets inside strings
    // do not count.
    for (const char c : bytes) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 513th open level ends the scan at once, before the parser sees the bytes.
            if (++depth > maxNesting) return std::nullopt;
        } else if (c == ']' || c == '}') {
            // Unbalanced input is not judged here; the parser below rejects it.
            --depth;
        }
    }
    // The non-throwing parse yields a discarded value on any syntax error.
    Json::Value value = Json::Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool GameStore::isCurrentFormat(const Json::Value& file) {
    if (const Json::Value* version = member(file, "version")) {
        const auto v = integerOf(*version);
        // "version": 2 or 2.0 is current; 1, "2" or a fraction falls through to the shape test.
        if (v && *v > 1) return true;
    }
    // A file without a usable version is current when it has a cat object and no pets key.
    return isObjectMember(file, "cat") && !member(file, "pets");
}

std::optional<GameState> GameStore::decodeLeniently(std::string_view bytes, Date now) {
    const auto parsed = parseBounded(bytes);
    if (!parsed) return std::nullopt;
    return decodeValueLeniently(*parsed, now);
}

std::optional<GameState> GameStore::decodeValueLeniently(const Json::Value& file, Date now) {
    if (!file.is_object()) return std::nullopt;
    try {
        // The defaults are a fresh state's own JSON, so every key fromJson requires is present
        // unless the file sets it to a wrong type.
        Json::Value defaults = GameState(now).toJson();
        // A first-format file keeps only its settings and one pet.
        if (!isCurrentFormat(file)) return migrateV1(file, std::move(defaults), now);
        Json::Value merged = deepMerge(defaults, file);
        if (isObjectMember(file, "cat")) {
            // The file's cat is merged over a default cat, since the fresh state has none to merge
            // over.
            merged["cat"] = deepMerge(defaultCat(now).toJson(), file["cat"]);
            completeCat(merged["cat"]);
        }
        // A newer build's file is read as ours and will be written as ours.
        merged["version"] = GameState::currentVersion;
        // fromJson still throws on wrong types, which land in the catches below.
        return GameState::fromJson(merged);
    } catch (const Json::DecodeError&) {
    } catch (const Json::EncodeError&) {
    } catch (const Json::Value::exception&) {
    }
    // Any decode, encode or parser exception makes the file unusable, reported as none instead of
    // thrown.
    return std::nullopt;
}

std::optional<GameState> GameStore::migrateV1(const Json::Value& file, Json::Value defaults, Date now) {
    try {
        // Settings are the only top-level record carried over; the day, shelf, journal and the
        // rest start fresh.
        if (isObjectMember(file, "settings") && isObjectMember(defaults, "settings")) {
            defaults["settings"] = deepMerge(defaults["settings"], file["settings"]);
        }
        GameState state = GameState::fromJson(defaults);

        std::vector<const Json::Value*> pets;
        // Entries of pets that are not objects are ignored.
        if (const Json::Value* list = member(file, "pets"); list && list->is_array()) {
            for (const Json::Value& pet : *list) {
                if (pet.is_object()) pets.push_back(&pet);
            }
        }
        const auto qualifies = [](const Json::Value& pet) {
            const Json::Value* dna = member(pet, "dna");
            const Json::Value* stage = member(pet, "stage");
            const auto stageNumber = stage ? integerOf(*stage) : std::nullopt;
            // A pet qualifies with a DNA object holding a coat and an integer stage of at least 1.
            return dna && dna->is_object() && dna->contains("coat") && stageNumber && *stageNumber > 0;
        };
        const Json::Value* chosen = nullptr;
        for (const Json::Value* pet : pets) {
            // First choice: a qualifying pet that is out and has not run away; else the first
            // qualifying pet in list order.
            if (qualifies(*pet) && isTrue(*pet, "isOut") && !isTrue(*pet, "ranAway")) {
                chosen = pet;
                break;
            }
        }
        if (!chosen) {
            for (const Json::Value* pet : pets) {
                if (qualifies(*pet)) {
                    chosen = pet;
                    break;
                }
            }
        }
        // No qualifying pet: the migrated state keeps the settings but has no cat.
        if (!chosen) return state;
        const Json::Value& pet = *chosen;

        // DNA keys the file lacks come from a default DNA, and the coat is filled from its
        // species' catalogue coat.
        Json::Value dnaJson = deepMerge(DNA().toJson(), pet["dna"]);
        completeDNACoat(dnaJson);
        DNA dna;
        try {
            dna = DNA::fromJson(dnaJson);
        } catch (const Json::DecodeError&) {
            // A DNA that still fails drops the cat but keeps the migrated settings.
            return state;
        }

        Cat cat;
        cat.id = Uuid::random();
        if (const Json::Value* name = member(pet, "name"); name && name->is_string()) cat.name = name->get<std::string>();
        cat.dna = dna;
        // qualifies has made sure stage exists; 3 maps to its LifeStage, while 5 or more becomes
        // teen.
        const auto stage = integerOf(pet["stage"]);
        cat.stage = stage && *stage >= 1 && *stage <= 4 ? static_cast<LifeStage>(*stage) : LifeStage::teen;
        cat.trust = 35;
        if (const Json::Value* needs = member(pet, "needs")) {
            if (const Json::Value* bond = member(*needs, "bond"); bond && bond->is_number()) {
                // Bond is raised by 35 and clamped to 35..65: bond 10 gives 45, 50 gives 65, -5
                // gives 35.
                cat.trust = std::max(35.0, std::min(Json::asDouble(*bond, "bond") + 35, 65.0));
            }
        }
        cat.metOn = now;
        // A count of a wrong type gives 0 instead of failing the migration.
        if (const Json::Value* strokes = member(pet, "petsReceived")) cat.strokes = integerOf(*strokes).value_or(0);
        if (const Json::Value* treats = member(pet, "mealsEaten")) cat.treats = integerOf(*treats).value_or(0);
        cat.plays = 0;
        state.cat = cat;
        // Noted after the cat is set, so the line falls on day 1 of the acquaintance.
        state.note("You two go back a while.", now);
        return state;
    } catch (const Json::DecodeError&) {
    } catch (const Json::Value::exception&) {
    }
    return std::nullopt;
}

Json::Value GameStore::deepMerge(const Json::Value& base, const Json::Value& over) {
    // By hand: merge_patch would delete keys whose value is null.
    if (!base.is_object() || !over.is_object()) return over;
    Json::Value result = base;
    for (const auto& [key, value] : over.items()) {
        const auto it = result.find(key);
        // Base {"a":{"x":1,"y":2}} under {"a":{"y":null}} gives {"a":{"x":1,"y":null}}.
        if (value.is_object() && it != result.end() && it->is_object()) {
            *it = deepMerge(*it, value);
        } else {
            result[key] = value;
        }
    }
    return result;
}
