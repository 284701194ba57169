#pragma once

#include <string>
#include <vector>

#include "sound/Sound.h"

// A sound engine that never reaches an output and keeps the list of what it was asked to do,
// for tests of the code that plays sounds. Install it with SharedSoundOverride.
class RecordingSound final : public Sound {
public:
    struct Call {
        std::string what;  // "play", "meow", "purr"
        SoundEffect effect = SoundEffect::chomp;
        double factor = 0;  // pitch or voice
        std::string text;
        bool operator==(const Call&) const = default;
    };

    RecordingSound() : Sound(nullptr, [] { return 0.0; }) {}

    bool play(SoundEffect effect, double pitch) override {
        calls.push_back({"play", effect, pitch, {}});
        return false;
    }
    bool meow(std::string_view text, double voice, bool) override {
        calls.push_back({"meow", SoundEffect::chomp, voice, std::string(text)});
        return false;
    }
    bool purr() override {
        calls.push_back({"purr", SoundEffect::chomp, 0, {}});
        return false;
    }
    void idle(double now) override { idleTimes.push_back(now); }
    void noteConfigurationChanged() override { ++configurationChanges; }
    bool engineRunning() const override { return running; }

    std::vector<Call> calls;
    std::vector<double> idleTimes;
    int configurationChanges = 0;
    bool running = false;  // what engineRunning() reports
};
