/*
 * Runs parseLaunch over a table of argument lists and checks, for each, the profile it picks,
 * whether the profile was refused and whether autostart is on. Each failure message carries the
 * arguments joined by spaces.
 */
#include <gtest/gtest.h>

#include "app/LaunchPlan.h"

namespace {

TEST(LaunchPlanTest, Table) {
    // One row per launch: a refused profile leaves profile empty, and only the exact "--profile"
    // and "--autostart" spellings count, in either order.
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> profile;
        bool refused;
        bool autostart;
    } cases[] = {
        {{"mewbarrow"}, std::nullopt, false, false},
        {{"mewbarrow", "--profile"}, std::nullopt, false, false},             // no name: the default folder
        {{"mewbarrow", "--profile", "a", "--profile", "b"}, "a", false, false},  // the first counts
        {{"mewbarrow", "--profile", "../x"}, std::nullopt, true, false},
        {{"mewbarrow", "--profile", ""}, std::nullopt, true, false},
        {{"mewbarrow", "--profile", "work", "--autostart"}, "work", false, true},
        {{"mewbarrow", "--autostart", "--profile", "work"}, "work", false, true},
        {{"mewbarrow", "--autostart=1"}, std::nullopt, false, false},
        {{"mewbarrow", "--Autostart"}, std::nullopt, false, false},
        {{"mewbarrow", "--profiles", "x", "-profile", "y", "whatever"}, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        const LaunchPlan plan = parseLaunch(c.args);
        std::string line;
        // The arguments joined with spaces, so a failing row names the launch it came from.
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(plan.profile, c.profile) << line;
        EXPECT_EQ(plan.profileRefused, c.refused) << line;
        EXPECT_EQ(plan.autostart, c.autostart) << line;
    }
}

}  // namespace
