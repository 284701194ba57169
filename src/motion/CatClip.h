#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The animation clips. The order is their numbering; a clip's name as text is its case name
// (the frame dumps and the trace output use it).
enum class CatClip {
    stand, sit, loaf, sleep, gait, gallop, stalk, crouch, air, fall, land, dangle, climb, flying,
    eat, groom, stretch, yawn, knead, groove, rear, dig, squat, sniff, hiss, bat, attentive,
    dizzy, sulk, wiggle, arch, sprawl, roll, scratch, shake,
};

inline constexpr std::size_t kCatClipCount = 35;

inline constexpr std::array<std::string_view, kCatClipCount> kCatClipNames{
    "stand", "sit", "loaf", "sleep", "gait", "gallop", "stalk", "crouch", "air", "fall", "land", "dangle",
    "climb", "flying", "eat", "groom", "stretch", "yawn", "knead", "groove", "rear", "dig", "squat",
    "sniff", "hiss", "bat", "attentive", "dizzy", "sulk", "wiggle", "arch", "sprawl", "roll",
    "scratch", "shake",
};
static_assert(static_cast<std::size_t>(CatClip::shake) + 1 == kCatClipCount);

inline constexpr std::string_view catClipName(CatClip clip) {
    return kCatClipNames[static_cast<std::size_t>(clip)];
}

inline constexpr std::optional<CatClip> catClipFromName(std::string_view name) {
    for (std::size_t i = 0; i < kCatClipCount; ++i) {
        if (kCatClipNames[i] == name) return static_cast<CatClip>(i);
    }
    return std::nullopt;
}
