#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The named effects the program plays. The name is part of each effect's cache key.
enum class SoundEffect { chomp, boing, pop, whoosh, snore, thud, bubble };

inline constexpr std::array<std::string_view, 7> soundEffectNames{
    "chomp", "boing", "pop", "whoosh", "snore", "thud", "bubble"};

inline constexpr std::array<SoundEffect, 7> allSoundEffects{
    SoundEffect::chomp, SoundEffect::boing, SoundEffect::pop,   SoundEffect::whoosh,
    SoundEffect::snore, SoundEffect::thud,  SoundEffect::bubble};

constexpr std::string_view soundEffectName(SoundEffect effect) {
    return soundEffectNames[static_cast<std::size_t>(effect)];
}
