#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Date.h"
#include "model/GameState.h"
#include "model/Json.h"
#include "model/LiveState.h"

// The one store of the saved game and of what the views must know of the running world,
// and the only code that touches the save file. Loading never fails: a damaged save falls
// back to its backup, then to a fresh state, and every file that could not be used is kept
// aside, never overwritten. Main thread only.
class GameStore {
public:
    using Clock = std::function<Date()>;
    using Observer = std::function<void()>;
    using Token = std::uint64_t;

    // The wall clock, floored to microseconds.
    static Date systemNow();

    // Creates the data folder, removes the temporary files a killed save left beside `url`,
    // then loads `url` (default: save.json in the data folder). Made while the instance lock
    // is held.
    explicit GameStore(std::optional<std::filesystem::path> url = std::nullopt, Clock clock = systemNow);

    const GameState& state() const { return state_; }
    const LiveState& live() const { return live_; }

    // One change, one notification, sent after the change so observers read the new value.
    void mutate(const std::function<void(GameState&)>& change);
    void setLive(const LiveState& value);

    // Stamps lastSeen and writes the state: the previous save.json becomes the backup, the
    // new one replaces it atomically. Nothing that was kept aside is ever replaced. A failure
    // keeps the state in memory for the next save and is kept as saveError() until a save
    // succeeds; observers hear when it comes and when it goes. Slow on some disks (fsync):
    // never call it per frame.
    void save();
    // Why the last save failed, in a few words ("No space left on device (save.json)"); none
    // after a success.
    const std::optional<std::string>& saveError() const { return saveError_; }

    // When save() last finished; the distant past (0001-01-01) before the first.
    Date lastSave() const { return lastSave_; }
    const std::filesystem::path& url() const { return url_; }

    // Observers are called in subscription order; a callback may unsubscribe itself or others.
    Token subscribe(Observer observer);
    void unsubscribe(Token token);

    // The data folder's name: "Mewbarrow", or "Mewbarrow-<profile>".
    static const std::string& folderName();
    // Takes names of 1 to 64 characters from [A-Za-z0-9_-]; anything else is refused and
    // the folder name stays as it was.
    static bool setProfile(std::string_view name);
    static bool isValidProfileName(std::string_view name);
    // $XDG_DATA_HOME (absolute) or ~/.local/share, joined with folderName().
    static std::filesystem::path dataFolder();

    // The loader's parts, class-wide and without a clock of their own.

    // The first of save.json and its backup that decodes, or none (see Load for what failed).
    static std::optional<GameState> load(const std::filesystem::path& url, Date now);
    // The file's bytes parsed (bounded nesting) and decoded with missing keys taken from the
    // defaults; first-format files are migrated.
    static std::optional<GameState> decodeLeniently(std::string_view bytes, Date now);
    static std::optional<GameState> decodeValueLeniently(const Json::Value& file, Date now);
    static std::optional<GameState> migrateV1(const Json::Value& file, Json::Value defaults, Date now);
    // Objects merge key by key at every depth; anything else in `over` replaces.
    static Json::Value deepMerge(const Json::Value& base, const Json::Value& over);
    // Current format: an integer "version" above 1, or a "cat" object and no "pets" key.
    static bool isCurrentFormat(const Json::Value& file);
    // Parses JSON of at most 512 levels of nesting; none for anything else.
    static std::optional<Json::Value> parseBounded(std::string_view bytes);

private:
    // What one load found and must keep aside.
    struct LoadOutcome {
        std::optional<GameState> state;
        bool saveDamaged = false;                                   // save.json exists and failed
        std::vector<std::pair<std::filesystem::path, std::string>> pendingMoves;  // file, name aside
    };
    static LoadOutcome loadKeepingAside(const std::filesystem::path& url, Date now);
    bool runPendingMoves();
    void notify();
    void setSaveError(std::optional<std::string> error);

    GameState state_;
    LiveState live_;
    std::filesystem::path url_;
    Clock clock_;
    Date lastSave_;
    bool saveDamaged_ = false;
    std::optional<std::string> saveError_;
    std::vector<std::pair<std::filesystem::path, std::string>> pendingMoves_;
    std::vector<std::pair<Token, Observer>> observers_;
    Token nextToken_ = 1;
};
