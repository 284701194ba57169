/*
 * Implements the shared audio engine. Each effect, meow or purr becomes a shared sample vector
 * that playBuffer() hands to the next player in turn, after ensureRunning() has made, attached,
 * started or rebuilt the back end as its state demands. Failed opens set a retry time whose wait
 * doubles from 10 s up to 300 s. idle() marks a lost device for rebuild and stops the output after
 * five seconds without a play. The shared instance lives in one static slot that install() and
 * SharedSoundOverride swap.
 */
#include "sound/Sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/StableHash.h"
#include "sound/OpenALBackend.h"
#include "sound/Synth.h"

namespace {

std::unique_ptr<Sound>& sharedSlot() {
    static std::unique_ptr<Sound> slot;
    return slot;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// AL_GAIN refuses negative and NaN values (and keeps the previous sound's gain), and its
// maximum is 1.
float playerGain(float gain, float volume) {
    const float g = gain * volume;
    // `!(g > 0)` also catches NaN, since every comparison with NaN is false. Example: gain 0.8
    // with volume 0.45 gives 0.36.
    if (!(g > 0.0f)) return 0.0f;
    return std::min(g, 1.0f);
}

}  // namespace

Sound::Sound(BackendFactory makeBackend, Clock mediaClock)
    : makeBackend(std::move(makeBackend)), clock(mediaClock ? std::move(mediaClock) : Clock(steadySeconds)) {}

Sound::~Sound() = default;

Sound& Sound::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<Sound>(OpenALBackend::defaultOutput, steadySeconds);
    return *slot;
}

std::unique_ptr<Sound> Sound::install(std::unique_ptr<Sound> sound) {
    auto previous = std::move(sharedSlot());
    sharedSlot() = std::move(sound);
    return previous;
}

bool Sound::play(SoundEffect effect, double pitch) {
    const std::string key = Synth::cacheKey(effect, pitch);
    auto entry = cache.find(key);
    if (entry == cache.end()) {
        // Pitches that share a key share the buffer rendered first.
        auto samples = std::make_shared<const std::vector<float>>(Synth::render(effect, Synth::saneFactor(pitch)));
        entry = cache.emplace(key, std::move(samples)).first;
    }
    return playBuffer(entry->second, true, 1.0f);
}

bool Sound::meow(std::string_view text, double voice, bool /*kitten*/) {
    auto samples = std::make_shared<const std::vector<float>>(
        Synth::meow(stableHash(text, 0), Synth::saneFactor(voice), Synth::isShortText(text)));
    return playBuffer(samples, false, 0.8f);
}

bool Sound::purr() {
    const double now = clock();
    // The time is stamped before playBuffer, so a refused or failed play still starts the wait. A
    // purr at 10.0 plays; one at 10.5 is refused; one at 11.2 plays.
    if (!(now - current.lastPurr > purrInterval)) return false;
    current.lastPurr = now;
    auto entry = cache.find("purr");
    if (entry == cache.end())
        entry = cache.emplace("purr", std::make_shared<const std::vector<float>>(Synth::purr())).first;
    return playBuffer(entry->second, true, 0.8f);
}

bool Sound::playBuffer(const AudioBackend::Samples& samples, bool cached, float gain) {
    if (!enabled || hushed) return false;
    const double now = clock();
    if (!ensureRunning(now)) return false;
    // The player advances only after a successful play. With five players, plays go 0, 1, 2, 3, 4,
    // 0, so a sound is cut only by the fifth play after it.
    const int player = current.nextPlayer;
    if (!backend->play(player, samples, cached, playerGain(gain, volume))) return false;
    current.lastUse = now;
    current.nextPlayer = (current.nextPlayer + 1) % playerCount;
    return true;
}

bool Sound::ensureRunning(double now) {
    // Inside the back-off nothing is tried: with no sound card every open costs time and
    // prints a batch of driver errors.
    if (now < current.retryAt) return false;
    // A lost device is noticed here as well as in idle().
    if (backend && !current.needsRebuild && !backend->connected()) current.needsRebuild = true;
    if (current.needsRebuild) rebuild();
    if (!backend) {
        // Without a factory there is no output, and that counts as a failure for the back-off.
        backend = makeBackend ? makeBackend() : nullptr;
        if (!backend || !backend->attach(playerCount)) {
            backend.reset();
            noteFailure(now);
            return false;
        }
        current.attached = true;
    }
    if (!current.running) {
        // A start failure also marks a rebuild, so the next try after the back-off throws this
        // back end away and makes a fresh one.
        if (!backend->start()) {
            current.needsRebuild = true;
            noteFailure(now);
            return false;
        }
        current.running = true;
    }
    // Any success resets the back-off, so a later failure waits 10 s again.
    current.retryDelay = firstRetryDelay;
    return true;
}

void Sound::rebuild() {
    current.needsRebuild = false;
    backend.reset();  // stops every player and closes the old output
    current.attached = false;
    current.running = false;
    // A fresh pool starts its round robin at player 0.
    current.nextPlayer = 0;
}

void Sound::noteFailure(double now) {
    current.retryAt = now + current.retryDelay;
    current.retryDelay = std::min(current.retryDelay * 2.0, longestRetryDelay);
}

void Sound::idle(double now) {
    if (!backend) return;
    // Clearing `running` means the next play goes through the rebuild rather than start().
    if (!current.needsRebuild && !backend->connected()) {
        current.needsRebuild = true;
        current.running = false;
    }
    // With the last play at 12.0, the output stops at the first idle() after 17.0.
    if (current.running && now - current.lastUse > idleSeconds) {
        backend->stop();
        current.running = false;
    }
}

void Sound::noteConfigurationChanged() {
    current.needsRebuild = true;
    // Minus infinity lets the next play try at once, even inside a back-off.
    current.retryAt = -std::numeric_limits<double>::infinity();
    current.retryDelay = firstRetryDelay;
}

bool Sound::engineRunning() const { return backend && current.running; }

SharedSoundOverride::SharedSoundOverride(std::unique_ptr<Sound> sound) : saved(Sound::install(std::move(sound))) {}

SharedSoundOverride::~SharedSoundOverride() { Sound::install(std::move(saved)); }
