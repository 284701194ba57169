/*
 * Tests the home page's text helpers directly, with no window. It covers which requests a live
 * state and trust stage allow, the hint and hide-button wording, and the so-far totals. Each total
 * uses its singular label only for a count of exactly one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/HomeTexts.h"
#include "model/Find.h"
#include "model/TimeZoneOverride.h"

namespace {

using namespace std::chrono;

// Noon on a fixed date, so an hour earlier still falls on the same calendar day in the UTC zone
// the totals test sets.
const Date noon = sys_days{2026y / March / 5} + 12h;

TEST(HomeTexts, AskingFollowsThePresenceAndTheStage) {
    const struct {
        double trust;
        bool here;
        bool nap;
        bool out;
        const char* hint;
    } cases[] = {
        {34.9, true, false, true, "It doesn't come when called yet. It'll look at you, though."},
        {34.9, false, false, false, "It doesn't come when called yet. It'll look at you, though."},
        {35, true, true, true, "It comes when you call. Mostly."},
        {35, false, false, false, "It comes when you call. Mostly."},
        {100, true, true, true, "It comes when you call. Mostly."},
    };
    for (const auto& c : cases) {
        LiveState live;
        live.catIsHere = c.here;
        // The stage comes from trust alone. Here 34.9 and 35 straddle the Regular threshold, and
        // 100 checks the top stage.
        const TrustStage stage = TrustStages::reached(c.trust);
        SCOPED_TRACE("trust " + std::to_string(c.trust) + (c.here ? " here" : " away"));
        // Nap needs presence and at least Regular, send out needs only presence, and the hint
        // depends only on the stage.
        EXPECT_EQ(HomeTexts::canSuggestNap(live, stage), c.nap);
        EXPECT_EQ(HomeTexts::canSendOut(live), c.out);
        EXPECT_EQ(HomeTexts::askHint(stage), c.hint);
    }
    EXPECT_EQ(HomeTexts::hideTitle(false), "Hide for an hour");
    EXPECT_EQ(HomeTexts::hideTitle(true), "Bring it back");
}

TEST(HomeTexts, TotalsTakeTheSingularOnlyForOne) {
    // Pins the time zone so that the day counted from metOn does not depend on the machine running
    // the test.
    TimeZoneOverride tz{"UTC0"};
    GameState state(noon);
    state.cat = Cat{};
    // The cat was met an hour before noon on the same day, so the first total reads 1 day.
    state.cat->metOn = noon - hours(1);
    state.cat->strokes = 0;
    state.cat->treats = 2;
    state.cat->plays = 1;
    for (int i = 0; i < 3; ++i) state.shelve(*Find::byID("leaf"));

    const auto totals = HomeTexts::soFar(state, noon);
    const struct {
        const char* digits;
        const char* label;
    } expected[] = {{"1", "day"}, {"0", "strokes"}, {"2", "treats"}, {"1", "game"}, {"1", "find"}};
    for (std::size_t i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(totals[i].digits(), expected[i].digits) << i;
        EXPECT_EQ(totals[i].label(), expected[i].label) << i;
    }
    // Two days later the day count is above one, so the label turns plural.
    EXPECT_EQ(HomeTexts::soFar(state, noon + days(2))[0].label(), "days");
}

}  // namespace
