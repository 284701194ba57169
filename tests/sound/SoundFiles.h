#pragma once

#include <string>
#include <vector>

#include "sound/SoundEffect.h"

// The sounds the WAV program writes: every effect at pitch 1, each meow the cat says at its
// voice, and the purr.
struct SoundFile {
    enum class Kind { effect, meow, purr };
    std::string fileName;
    Kind kind = Kind::effect;
    SoundEffect effect = SoundEffect::chomp;
    std::string text;  // a meow's text
    double voice = 1;
};

inline std::vector<SoundFile> soundFiles() {
    std::vector<SoundFile> files;
    for (SoundEffect effect : allSoundEffects)
        files.push_back({std::string(soundEffectName(effect)) + ".wav", SoundFile::Kind::effect, effect, {}, 1.0});
    const struct {
        const char* name;
        const char* text;
        double voice;
    } meows[] = {
        {"meow-mew.wav", "mew", 1.0},
        {"meow-mrrp.wav", "mrrp?", 1.0},
        {"meow-mrrroooow.wav", "mrrrrrrrrooooooooooooooow?", 1.0},
        {"meow-hhhss.wav", "hhhss", 0.8},
        {"meow-mrr.wav", "mrr", 1.0},
    };
    for (const auto& meow : meows)
        files.push_back({meow.name, SoundFile::Kind::meow, SoundEffect::chomp, meow.text, meow.voice});
    files.push_back({"purr.wav", SoundFile::Kind::purr, SoundEffect::chomp, {}, 1.0});
    return files;
}
