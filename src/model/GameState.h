#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/Cat.h"
#include "model/Date.h"
#include "model/Find.h"
#include "model/JournalEntry.h"
#include "model/Json.h"
#include "model/SaturatingIncrement.h"
#include "model/PlacedObject.h"
#include "model/Settings.h"
#include "model/Taste.h"
#include "model/TrustEvent.h"
#include "model/TrustStage.h"

// Everything remembered between runs; the store owns the one instance.
struct GameState {
    static constexpr std::int64_t currentVersion = 2;
    static constexpr std::size_t journalLimit = 80;

    std::int64_t version = currentVersion;
    std::optional<Cat> cat;  // none until a stray is first met
    std::string day;         // day key of the last rollover, "" before the first
    std::int64_t findsToday = 0;
    std::map<std::string, double> earnedToday;     // by TrustEvent key
    std::map<std::string, std::int64_t> shelf;     // find id -> times collected
    std::map<std::string, Taste> tastes;           // food id -> learned taste
    std::vector<PlacedObject> placed;              // in the world's item order
    std::vector<JournalEntry> journal;             // oldest first
    std::set<std::string> firsts;                  // one-time events already noted
    Settings settings;
    Date lastSeen{};                               // stamped by each save

    // The fresh state of a new player.
    explicit GameState(Date now) : lastSeen(now) {}

    bool operator==(const GameState&) const = default;

    // The local calendar date as "YYYY-MM-DD".
    static std::string dayKey(Date date) { return LocalCalendar::dayKey(date); }

    // Starts a new day when the day key of `now` differs from `day`: empties earnedToday
    // and findsToday. Returns whether the day changed.
    bool rollOver(Date now);

    // Applies one trust event within its daily cap (after the day rollover, also with no
    // cat). Trust never falls below the threshold of the stage held before the event and
    // never rises above 100. Returns the new stage only when it rose.
    std::optional<TrustStage> record(TrustEvent event, Date now);

    void shelve(const Find& find) {
        std::int64_t& count = shelf[find.id];
        count = saturatingIncrement(count);
    }
    // How many different finds of the catalogue the shelf holds, however often each was
    // brought. An id that left the catalogue is not counted, so this never exceeds the
    // catalogue's size.
    std::size_t findsBrought() const;

    // Appends a journal line dated `now`, on the cat's day of acquaintance (1 with no cat),
    // and keeps the last 80.
    void note(std::string_view text, Date now);

    Json::Value toJson() const;
    // Every key but "cat" required; the store merges the file over a fresh state first.
    static GameState fromJson(const Json::Value& value);
};
