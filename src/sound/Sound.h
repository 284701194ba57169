#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sound/AudioBackend.h"
#include "sound/SoundEffect.h"

// What the engine keeps between calls, readable for tests and diagnostics.
struct SoundState {
    bool attached = false;      // a back end exists with its pool of players
    bool running = false;       // attached, not stopped by idling and not lost
    bool needsRebuild = false;  // the output changed, went away or failed to start
    int nextPlayer = 0;
    double lastUse = 0;         // media-clock seconds of the last buffer handed to a player
    double lastPurr = 0;
    double retryAt = -std::numeric_limits<double>::infinity();  // no output attempt before this
    double retryDelay = 10;     // the wait after the next failure
};

// The one audio engine of the process: plays effects, meows and the purr round robin on a
// pool of five players, keeps rendered effects, lets the output sleep after 5 s of silence and
// makes a fresh output after a device change. Main thread only; every time it reads comes from
// one injected media clock, the same one the world passes to idle().
//
// The entry points are virtual only so that the world's tests can install a recording double.
class Sound {
public:
    using Clock = std::function<double()>;

    static constexpr int playerCount = 5;
    static constexpr double idleSeconds = 5.0;
    static constexpr double purrInterval = 1.1;
    static constexpr double firstRetryDelay = 10.0;
    static constexpr double longestRetryDelay = 300.0;

    Sound(BackendFactory makeBackend, Clock mediaClock);
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // The shared engine, made on first use on the default output with a steady clock.
    static Sound& shared();
    // Puts `sound` in the shared engine's place and hands back the one it replaces (none if the
    // default was never made). The entry point installs its own before the world starts.
    static std::unique_ptr<Sound> install(std::unique_ptr<Sound> sound);

    // Each answers whether the sound reached a player. Synthesis and caching happen even
    // while sound is off or hushed.
    virtual bool play(SoundEffect effect, double pitch);
    // `kitten` is accepted for the callers' sake; no recipe uses it.
    virtual bool meow(std::string_view text, double voice, bool kitten);
    // At most once per 1.1 s, counted also while sound is off or hushed.
    virtual bool purr();

    // Called at the start of every tick with the media-clock time.
    virtual void idle(double now);
    // The default output changed: make a fresh output at the next play.
    virtual void noteConfigurationChanged();
    // The output is attached, not sleeping and not lost: the program's own sound may be playing.
    virtual bool engineRunning() const;

    bool enabled = true;   // the user's sound switch
    float volume = 0.45f;  // the user's volume; multiplies every gain
    bool hushed = false;   // quiet required (a call, the microphone in use)

    const SoundState& state() const { return current; }
    bool isCached(const std::string& key) const { return cache.contains(key); }

private:
    bool playBuffer(const AudioBackend::Samples& samples, bool cached, float gain);
    bool ensureRunning(double now);
    void rebuild();
    void noteFailure(double now);

    BackendFactory makeBackend;
    Clock clock;
    std::unique_ptr<AudioBackend> backend;
    std::map<std::string, AudioBackend::Samples, std::less<>> cache;
    SoundState current;
};

// Installs a sound engine for one scope and puts the previous one back afterwards.
class SharedSoundOverride {
public:
    explicit SharedSoundOverride(std::unique_ptr<Sound> sound);
    ~SharedSoundOverride();
    SharedSoundOverride(const SharedSoundOverride&) = delete;
    SharedSoundOverride& operator=(const SharedSoundOverride&) = delete;

private:
    std::unique_ptr<Sound> saved;
};
