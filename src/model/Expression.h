#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// The cat's face: shown by the animator, named by behaviours. Never saved.
enum class Expression {
    neutral, happy, ecstatic, love, sad, cry, angry, sleepy, asleep,
    sick, surprised, dizzy, smug, chew, disgust, scared, focus
};

template <>
struct EnumNames<Expression> {
    static constexpr std::array<std::string_view, 17> names{
        "neutral", "happy", "ecstatic", "love", "sad", "cry", "angry", "sleepy", "asleep",
        "sick", "surprised", "dizzy", "smug", "chew", "disgust", "scared", "focus"};
};
