/*
 * Looks up a trust stage's visit rules in a fixed table that has one row per stage, in stage
 * order.
 */
#include "world/VisitRules.h"

#include <array>

const VisitRules& VisitRules::of(TrustStage stage) {
    static const std::array<VisitRules, 5> table{{
        {Range{70, 150}, {360, 900}, 0, 0, {0.05, 0.12}},
        {Range{300, 600}, {240, 600}, 5, 1, {0.15, 0.70}},
        {Range{1200, 2400}, {180, 480}, 9, 1, {0.15, 0.70}},
        {Range{2700, 5400}, {120, 300}, 16, 2, {0.15, 0.70}},
        {std::nullopt, {60, 120}, 30, 3, {0.15, 0.70}},
    }};
    const auto index = static_cast<std::size_t>(stage);
    // A stage value beyond the table falls back to the first row.
    return table[index < table.size() ? index : 0];
}
