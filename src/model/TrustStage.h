#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// The stages of the acquaintance, ordered by raw value. Never stored: every part derives
// the stage from the cat's trust.
enum class TrustStage { stranger = 0, visitor = 1, regular = 2, friend_ = 3, shadow = 4 };

template <>
struct EnumNames<TrustStage> {
    static constexpr std::array<std::string_view, 5> names{"stranger", "visitor", "regular", "friend", "shadow"};
};

namespace TrustStages {

// Trust at which a stage is reached: 0, 12, 35, 65, 100.
double threshold(TrustStage stage);

// The highest stage whose threshold is at or below trust; negative values and NaN give
// stranger.
TrustStage reached(double trust);

// The stage's name as the user reads it ("Stranger" ... "Shadow") and one line on what it means.
std::string_view name(TrustStage stage);
std::string_view description(TrustStage stage);

}  // namespace TrustStages
