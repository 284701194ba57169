#include "app/HomeTexts.h"

#include <cassert>

namespace HomeTexts {

std::string_view stageDescription(TrustStage stage) {
    switch (stage) {
    case TrustStage::stranger: return "Keeps to the edge of the screen. Keep your cursor well away and it may take a treat.";
    case TrustStage::visitor: return "Drops by now and then. Move slowly and it'll let you stroke it.";
    case TrustStage::regular: return "Explores your windows and stays a while.";
    case TrustStage::friend_: return "Comes to see you, sits on the window you're using, and lets you pick it up.";
    case TrustStage::shadow: return "Lives here now. Goes where you go.";
    }
    return {};
}

std::string_view askHint(TrustStage stage) {
    return stage < TrustStage::regular ? "It doesn't come when called yet. It'll look at you, though."
                                       : "It comes when you call. Mostly.";
}

bool canSuggestNap(const LiveState& live, TrustStage stage) { return live.catIsHere && stage >= TrustStage::regular; }

bool canSendOut(const LiveState& live) { return live.catIsHere; }

std::string_view hideTitle(bool isHidden) { return isHidden ? "Bring it back" : "Hide for an hour"; }

std::array<Figure, 5> soFar(const GameState& state, Date now) {
    assert(state.cat);
    const Cat& cat = *state.cat;
    return {{
        {cat.daysKnown(now), "day", "days"},
        {cat.strokes, "stroke", "strokes"},
        {cat.treats, "treat", "treats"},
        {cat.plays, "game", "games"},
        {static_cast<std::int64_t>(state.findsBrought()), "find", "finds"},
    }};
}

}  // namespace HomeTexts
