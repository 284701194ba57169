/*
 * Pure functions that turn the saved and live state into the home page's texts, button rules and
 * running totals.
 */
#include "app/HomeTexts.h"

#include <cassert>

namespace HomeTexts {

std::string_view askHint(TrustStage stage) {
    // Trust stages compare in order, so every stage before a regular gets the first hint.
    return stage < TrustStage::regular ? "It doesn't come when called yet. It'll look at you, though."
                                       : "It comes when you call. Mostly.";
}

bool canSuggestNap(const LiveState& live, TrustStage stage) { return live.catIsHere && stage >= TrustStage::regular; }

bool canSendOut(const LiveState& live) { return live.catIsHere; }

std::string_view hideTitle(bool isHidden) { return isHidden ? "Bring it back" : "Hide for an hour"; }

std::array<Figure, 5> soFar(const GameState& state, Date now) {
    assert(state.cat);
    const Cat& cat = *state.cat;
    // The finds count is cast to Figure's 64-bit value. The order of the five entries is the order
    // of the figure columns on the page.
    return {{
        {cat.daysKnown(now), "day", "days"},
        {cat.strokes, "stroke", "strokes"},
        {cat.treats, "treat", "treats"},
        {cat.plays, "game", "games"},
        {static_cast<std::int64_t>(state.findsBrought()), "find", "finds"},
    }};
}

}  // namespace HomeTexts
