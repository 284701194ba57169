#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// The cat's mood, computed from its needs and trust each frame and read by the animator.
// Never saved.
enum class Mood { ecstatic, happy, content, meh, sad, miserable };

template <>
struct EnumNames<Mood> {
    static constexpr std::array<std::string_view, 6> names{"ecstatic", "happy", "content", "meh", "sad", "miserable"};
};
