/*
 * Checks PanelPlacement::place, which positions a panel of a given size against an anchor
 * rectangle over screens, each given by its full rectangle and its usable area. The table covers
 * below and centred, above a bottom panel, clamping at either edge, a screen at negative x, a bare
 * pointer, an anchor off every screen, and a panel taller than the area.
 */
#include <gtest/gtest.h>

#include "app/PanelPlacement.h"

namespace {

using PanelPlacement::Screen;

TEST(PanelPlacementTest, Table) {
    const Screen primary{QRect(0, 0, 1280, 800), QRect(0, 24, 1280, 776)};  // a panel at the top
    const Screen bottomPanel{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 770)};
    const Screen left{QRect(-1920, 0, 1920, 1080), QRect(-1920, 0, 1920, 1080)};
    const QSize panel(330, 300);
    const int gap = PanelPlacement::gap;
    // Expected points are worked from QRect: an anchor at 600 and 22 wide has centre x (600+621)/2
    // = 610, less half the panel's 330 gives 445, and y is its bottom 21 plus one, plus gap.
    const struct {
        const char* name;
        QRect anchor;
        std::vector<Screen> screens;
        QPoint expected;
    } cases[] = {
        {"mid-screen: below, centred", QRect(600, 0, 22, 22), {primary}, QPoint(610 - 165, 22 + gap)},
        {"tray at the bottom edge: above, clear of the panel", QRect(600, 776, 22, 22), {bottomPanel}, QPoint(610 - 165, 770 - 300)},
        {"right edge: clamped", QRect(1260, 0, 20, 22), {primary}, QPoint(1280 - 330, 22 + gap)},
        {"left edge: clamped", QRect(2, 0, 20, 22), {primary}, QPoint(0, 22 + gap)},
        {"a second screen at negative x: on that screen", QRect(-30, 0, 22, 22), {primary, left},
         QPoint(-330, 22 + gap)},
        {"pointer anchor only: below the pointer", QRect(700, 300, 1, 1), {primary}, QPoint(700 - 165, 301 + gap)},
        {"off every screen: the primary's area", QRect(5000, 5000, 1, 1), {primary, left}, QPoint(1280 - 330, 800 - 300)},
        {"taller than the area: its top inside", QRect(600, 0, 22, 22), {Screen{QRect(0, 0, 800, 200), QRect(0, 0, 800, 200)}},
         QPoint(610 - 165, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelPlacement::place(c.anchor, panel, c.screens), c.expected) << c.name;
    }
}

}  // namespace
