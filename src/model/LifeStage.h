#pragma once

#include <array>

// Saved as its raw number 1 to 4; any other number does not decode.
enum class LifeStage { baby = 1, child = 2, teen = 3, adult = 4 };

inline constexpr std::array<LifeStage, 4> allLifeStages{LifeStage::baby, LifeStage::child, LifeStage::teen,
                                                        LifeStage::adult};
