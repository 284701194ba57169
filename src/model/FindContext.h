#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/AppCategory.h"
#include "model/Find.h"
#include "model/SeededRNG.h"
#include "model/TrustStage.h"

// What the world knows when the cat arrives, for choosing the find it brings.
struct FindContext {
    AppCategory category = AppCategory::other;  // kind of the front application
    bool night = false;                         // local hour above 22 or below 6
    bool dawn = false;                          // local hour from 5 to 8
    bool music = false;  // audio playing, microphone idle, front application not a call

    // The find the arriving cat brings, or none. Finds not yet on the shelf (a key counts
    // even with a count of 0) are preferred; a boolean draw, made only when there are
    // special finds, chooses between those and the whole pool.
    std::optional<Find> pick(TrustStage stage, const std::map<std::string, std::int64_t>& shelf,
                             SeededRNG& rng) const;
};
