/*
 * Runs DevModes::choose over a table of argument lists and compares the whole Choice, mode,
 * operands and demo trust together. By the cases, a mode applies only with its operands, and the
 * kinds rank sheet, icon, outline, skin, audit; sheet takes its next two arguments as they are,
 * even one that starts with "--". Options match only exactly, and unknown ones are ignored. The
 * demo trust is kept only when its whole text is a finite number, and the first --demo wins.
 */
#include "devtools/DevModes.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using DevModes::Choice;
using DevModes::Mode;

// Empty defaults make this equal to a Choice for a mode without operands, as outline and skin
// expect.
Choice mode(Mode m, std::string kind = {}, std::string path = {}) {
    Choice c;
    c.mode = m;
    c.kind = std::move(kind);
    c.path = std::move(path);
    return c;
}

// The mode stays at its default, so an expected demo Choice carries no mode.
Choice demo(std::optional<double> trust) {
    Choice c;
    c.demo = true;
    c.demoTrust = trust;
    return c;
}

struct Case {
    std::vector<std::string> args;  // after the program path
    Choice expected;
};

TEST(DevModesTest, ChoosesTheFirstModeThatApplies) {
    const Case cases[] = {
        {{}, Choice{}},
        {{"--icon", "a.png", "--sheet", "catclay", "b.png"}, mode(Mode::sheet, "catclay", "b.png")},
        {{"--sheet", "catclay"}, Choice{}},
        {{"--sheet"}, Choice{}},
        {{"--sheet", "catclay", "--icon", "a.png"}, mode(Mode::sheet, "catclay", "--icon")},
        {{"--icon", "a.png", "--outline"}, mode(Mode::icon, "", "a.png")},
        {{"--outline", "--icon"}, mode(Mode::outline)},
        {{"--outline", "--skin"}, mode(Mode::outline)},
        {{"--skin"}, mode(Mode::skin)},
        {{"--audit", "--skin"}, mode(Mode::skin)},
        {{"--trace", "1", "2", "3", "--audit"}, mode(Mode::audit)},
        {{"--Sheet", "catclay", "x.png"}, Choice{}},
        {{"--sheet=x", "catclay", "x.png"}, Choice{}},
        {{"--outlines"}, Choice{}},
        {{"--profile", "work"}, Choice{}},
        {{"--demo", "37.5"}, demo(37.5)},
        {{"--demo", "+5"}, demo(5.0)},
        {{"--demo", "150"}, demo(150.0)},
        {{"--demo", "nan"}, demo(std::nullopt)},
        {{"--demo", "inf"}, demo(std::nullopt)},
        {{"--demo", "1e400"}, demo(std::nullopt)},
        {{"--demo", "1,5"}, demo(std::nullopt)},
        {{"--demo", " 5"}, demo(std::nullopt)},
        {{"--demo"}, demo(std::nullopt)},
        {{"--demo", "40", "--demo", "7"}, demo(40.0)},
        {{"--profile", "work", "--demo", "40"}, demo(40.0)},
    };
    for (const Case& c : cases) {
        // The program name goes first, as in a real argv, so the table lists only what follows it.
        std::vector<std::string> args{"mewbarrow"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string line;
        // The arguments are joined only to name the failing case in the message.
        for (const std::string& a : c.args) line += a + ' ';
        EXPECT_EQ(DevModes::choose(args), c.expected) << line;
    }
}

// The options are searched across every argument, the program path included.
TEST(DevModesTest, SearchesFromTheProgramPath) {
    EXPECT_EQ(DevModes::choose({"--outline"}).mode, Mode::outline);
    // An empty list is accepted and chooses no mode.
    EXPECT_EQ(DevModes::choose({}).mode, Mode::none);
}

}  // namespace
