/*
 * Keeps the saved game: the cat, per-day counters, shelf, tastes, placed objects, journal, firsts
 * and settings. record and note both take the current instant; record first calls rollOver so
 * daily caps reset at the first event of a new day. toJson and fromJson mirror each other field by
 * field, fromJson throwing a DecodeError on any missing or mistyped field.
 */
#include "model/GameState.h"

#include <algorithm>

// Compares the day key of now with the stored one; on a new day it resets findsToday and the daily
// earnings and returns true.
bool GameState::rollOver(Date now) {
    const std::string key = dayKey(now);
    if (key == day) return false;
    day = key;
    findsToday = 0;
    earnedToday.clear();
    return true;
}

std::optional<TrustStage> GameState::record(TrustEvent event, Date now) {
    rollOver(now);
    if (!cat) return std::nullopt;
    const TrustEvents::Rule rule = TrustEvents::rule(event);
    const std::string key(rawValue(event));
    const auto it = earnedToday.find(key);
    const double earned = it == earnedToday.end() ? 0 : it->second;
    // Written as a negated greater-than so a NaN remainder is also treated as exhausted.
    if (!(rule.dailyCap - earned > 0)) return std::nullopt;
    // Clamped to what is left of the cap: with a cap of 3, an amount of 2 and 2 already earned,
    // the gain is 1.
    const double gain = std::min(rule.dailyCap - earned, rule.amount);
    earnedToday[key] = earned + gain;

    const TrustStage before = TrustStages::reached(cat->trust);
    double trust = rule.lowers ? cat->trust - gain : cat->trust + gain;
    // Floored at the threshold of the stage already reached, so a lowering event never demotes the
    // cat; trust is then capped at 100.
    trust = std::max(TrustStages::threshold(before), trust);
    trust = std::min(100.0, trust);
    cat->trust = trust;
    const TrustStage after = TrustStages::reached(trust);
    // Returns the new stage only on a promotion; losses and gains within a stage give none.
    if (before < after) return after;
    return std::nullopt;
}

std::size_t GameState::findsBrought() const {
    return static_cast<std::size_t>(
        std::count_if(shelf.begin(), shelf.end(), [](const auto& entry) { return Find::byID(entry.first).has_value(); }));
}

// Without a cat the entry is dated day 1 of acquaintance. Past journalLimit the oldest entries are
// erased so only the newest journalLimit remain.
void GameState::note(std::string_view text, Date now) {
    const std::int64_t dayOfAcquaintance = cat ? cat->daysKnown(now) : 1;
    journal.push_back({Uuid::random(), now, dayOfAcquaintance, std::string(text)});
    if (journal.size() > journalLimit) {
        journal.erase(journal.begin(), journal.end() - static_cast<std::ptrdiff_t>(journalLimit));
    }
}

Json::Value GameState::toJson() const {
    Json::Value earned = Json::Value::object();
    for (const auto& [key, amount] : earnedToday) earned[key] = Json::number(amount);
    Json::Value shelfJson = Json::Value::object();
    for (const auto& [id, count] : shelf) shelfJson[id] = count;
    Json::Value tastesJson = Json::Value::object();
    for (const auto& [id, taste] : tastes) tastesJson[id] = Json::enumValue(taste);
    Json::Value placedJson = Json::Value::array();
    for (const PlacedObject& p : placed) placedJson.push_back(p.toJson());
    Json::Value journalJson = Json::Value::array();
    for (const JournalEntry& e : journal) journalJson.push_back(e.toJson());
    Json::Value firstsJson = Json::Value::array();
    for (const std::string& key : firsts) firstsJson.push_back(key);

    Json::Value v{{"version", version},
                  {"day", day},
                  {"findsToday", findsToday},
                  {"earnedToday", earned},
                  {"shelf", shelfJson},
                  {"tastes", tastesJson},
                  {"placed", placedJson},
                  {"journal", journalJson},
                  {"firsts", firstsJson},
                  {"settings", settings.toJson()},
                  {"lastSeen", Json::dateValue(lastSeen)}};
    // The cat key is written only when there is a cat, matching optRecord in fromJson.
    if (cat) v["cat"] = cat->toJson();
    return v;
}

namespace {

const Json::Value& requireObjectField(const Json::Value& v, std::string_view key) {
    return Json::requireObject(Json::reqField(v, key), key);
}

const Json::Value& requireArrayField(const Json::Value& v, std::string_view key) {
    const Json::Value& field = Json::reqField(v, key);
    if (!field.is_array()) throw Json::DecodeError(std::string(key) + ": expected an array");
    return field;
}

}  // namespace

// lastSeen is read first because the state is constructed from it; every other field is then
// required, except the cat, which may be absent.
GameState GameState::fromJson(const Json::Value& v) {
    Json::requireObject(v, "GameState");
    GameState s(Json::reqDate(v, "lastSeen"));
    s.version = Json::reqInt(v, "version");
    s.cat = Json::optRecord<Cat>(v, "cat");
    s.day = Json::reqString(v, "day");
    s.findsToday = Json::reqInt(v, "findsToday");
    for (const auto& [key, amount] : requireObjectField(v, "earnedToday").items()) {
        s.earnedToday[key] = Json::asDouble(amount, key);
    }
    // Shelf counts are read as integers keyed by id; keys need not be catalogue ids, and
    // findsBrought counts only the ones that are.
    for (const auto& [id, count] : requireObjectField(v, "shelf").items()) s.shelf[id] = Json::asInt(count, id);
    for (const auto& [id, taste] : requireObjectField(v, "tastes").items()) {
        s.tastes[id] = Json::asEnum<Taste>(taste, id);
    }
    for (const Json::Value& p : requireArrayField(v, "placed")) s.placed.push_back(PlacedObject::fromJson(p));
    for (const Json::Value& e : requireArrayField(v, "journal")) s.journal.push_back(JournalEntry::fromJson(e));
    for (const Json::Value& key : requireArrayField(v, "firsts")) s.firsts.insert(Json::asString(key, "firsts"));
    s.settings = Settings::fromJson(Json::reqField(v, "settings"));
    return s;
}
