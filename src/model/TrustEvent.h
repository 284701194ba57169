#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// Events that earn or cost trust. Each counts only up to a daily cap; caps count
// magnitudes, so a lowering event adds to its own key's total too.
enum class TrustEvent { treat, stroke, gentleStop, play, company, grabbed, overstroked };

// The key in GameState.earnedToday is the event's name.
template <>
struct EnumNames<TrustEvent> {
    static constexpr std::array<std::string_view, 7> names{"treat",   "stroke",  "gentleStop", "play",
                                                           "company", "grabbed", "overstroked"};
};

namespace TrustEvents {

struct Rule {
    double dailyCap;
    double amount;
    bool lowers;
};

constexpr Rule rule(TrustEvent event) {
    switch (event) {
        case TrustEvent::treat: return {9, 3, false};
        case TrustEvent::stroke: return {3, 0.2, false};
        case TrustEvent::gentleStop: return {2, 1, false};
        case TrustEvent::play: return {2, 0.5, false};
        case TrustEvent::company: return {3, 1, false};
        case TrustEvent::grabbed: return {3, 1.5, true};
        case TrustEvent::overstroked: return {2, 0.5, true};
    }
    return {0, 0, false};
}

}  // namespace TrustEvents
