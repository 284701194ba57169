#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Date.h"
#include "model/GameState.h"
#include "model/LiveState.h"
#include "model/TrustStage.h"

// What the home page says and allows, from the saved and live state alone.
namespace HomeTexts {

// One running total of the "So far" card: the figure and the word under it.
struct Figure {
    std::int64_t value = 0;
    std::string_view singular;
    std::string_view plural;

    // The singular only for exactly 1; 0 takes the plural.
    std::string_view label() const { return value == 1 ? singular : plural; }
    std::string digits() const { return std::to_string(value); }
};

// Under the "Ask" card's buttons: whether calling works yet.
std::string_view askHint(TrustStage stage);

// "Suggest a nap" needs the cat on the desktop and a regular or closer.
bool canSuggestNap(const LiveState& live, TrustStage stage);
// "Let it go out" needs the cat on the desktop.
bool canSendOut(const LiveState& live);
// The third button of the "Ask" card undoes hiding while the cat is hidden.
std::string_view hideTitle(bool isHidden);

// Days known, strokes, treats, plays and different finds, in that order. The state must have
// a cat; the day count is read at `now`.
std::array<Figure, 5> soFar(const GameState& state, Date now);

}  // namespace HomeTexts
