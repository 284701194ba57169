/*
 * Table tests for the geometry helpers in Surfaces. They cover the parts of a frame's top edge
 * left uncovered by occluders, walkable platforms along window tops clipped to each screen, the
 * floor found under a point, and a point confined inside rectangles with margins. Rects are x, y,
 * width, height with y growing upwards, so a frame's top is y + h. Each case names the edge it
 * pins down, and EXPECT_EQ compares whole result vectors, so order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/Surfaces.h"

using Surfaces::XRange;

namespace {

// Builds a walkable span at height y from x0 to x1, belonging to the window with this id.
Platform span(double y, double x0, double x1, std::uint32_t id) { return {y, x0, x1, SurfaceRef::window(id)}; }

TEST(SurfacesExposedTop, OccludersCutTheTopEdge) {
    const Rect frame{100, 100, 400, 300};  // top at 400
    struct Case {
        const char* name;
        std::vector<Rect> occluders;
        std::vector<XRange> expected;
    };
    // An occluder cuts the edge when its vertical range includes 400 with both ends counted. It
    // cuts across x only where it overlaps with width, so a neighbour that merely touches cuts
    // nothing.
    const Case cases[] = {
        {"no occluders", {}, {{100, 500}}},
        {"covered fully", {{50, 350, 500, 100}}, {}},
        {"middle cut", {{200, 380, 100, 100}}, {{100, 200}, {300, 500}}},
        {"touching on the right does not cut", {{500, 300, 100, 200}}, {{100, 500}}},
        {"touching on the left does not cut", {{0, 300, 100, 200}}, {{100, 500}}},
        {"ends level with the top edge still covers", {{100, 300, 100, 100}}, {{200, 500}}},
        {"starts level with the top edge still covers", {{400, 400, 200, 100}}, {{100, 400}}},
        {"below the top edge", {{100, 100, 400, 299}}, {{100, 500}}},
        {"two cuts", {{150, 390, 50, 20}, {300, 390, 50, 20}}, {{100, 150}, {200, 300}, {350, 500}}},
    };
    // Each cut is [200, 300) out of [100, 500), leaving the pieces in left-to-right order.
    for (const Case& c : cases) EXPECT_EQ(Surfaces::exposedTop(frame, c.occluders), c.expected) << c.name;
}

// Windows are listed front first, and each top is cut by the frames of the windows in front of it.
// With a minimum width of 70, window 2's left stretch 100 to 169 (69 pt) is dropped and 430 to 500
// (70 pt) is kept.
TEST(SurfacesPlatforms, WindowsFrontToBack) {
    const std::vector<Rect> screen{{0, 0, 1440, 875}};
    struct Case {
        const char* name;
        std::vector<Surfaces::WindowFrame> windows;
        std::vector<Platform> expected;
    };
    // Vertical limits on a screen from 0 to 875: a top at 40 (exactly 40 above the bottom) is
    // dropped and 41 is kept. A top at 841 (34 below the top) is dropped and 840 is kept.
    const Case cases[] = {
        {"one window", {{1, {100, 100, 400, 300}}}, {span(400, 100, 500, 1)}},
        {"fully hidden behind the front one",
         {{1, {50, 50, 600, 500}}, {2, {100, 100, 400, 300}}},
         {span(550, 50, 650, 1)}},
        {"partly covered: one span per uncovered stretch",
         {{1, {200, 300, 100, 200}}, {2, {100, 100, 400, 300}}},
         {span(500, 200, 300, 1), span(400, 100, 200, 2), span(400, 300, 500, 2)}},
        {"a 69 pt stretch is dropped, 70 kept",
         {{1, {169, 300, 261, 200}}, {2, {100, 100, 400, 300}}},
         {span(500, 169, 430, 1), span(400, 430, 500, 2)}},
        {"touching occluder does not cut",
         {{1, {500, 100, 200, 400}}, {2, {100, 100, 400, 300}}},
         {span(500, 500, 700, 1), span(400, 100, 500, 2)}},
        {"top exactly 40 above the usable bottom", {{1, {100, -200, 400, 240}}}, {}},
        {"top 41 above the usable bottom", {{1, {100, -200, 400, 241}}}, {span(41, 100, 500, 1)}},
        {"top exactly 34 below the usable top", {{1, {100, 500, 400, 341}}}, {}},
        {"top 35 below the usable top", {{1, {100, 500, 400, 340}}}, {span(840, 100, 500, 1)}},
        {"narrower than the minimum", {{1, {100, 100, 69, 300}}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Surfaces::platforms(c.windows, screen, 70), c.expected) << c.name;
}

// The window's top at 600 is cut at the screen boundary x = 1440 into one span per screen.
TEST(SurfacesPlatforms, AWindowAcrossTwoScreensIsClippedToEach) {
    const std::vector<Rect> screens{{0, 0, 1440, 875}, {1440, 0, 1920, 1050}};
    const std::vector<Surfaces::WindowFrame> windows{{9, {1000, 200, 1000, 400}}};
    EXPECT_EQ(Surfaces::platforms(windows, screens, 70),
              (std::vector<Platform>{span(600, 1000, 1440, 9), span(600, 1440, 2000, 9)}));
    // A top too high for the short screen still walks on the tall one.
    const std::vector<Surfaces::WindowFrame> tall{{9, {1000, 200, 1000, 660}}};
    // A top at 860 sits only 15 below the 875 screen's top, so that half is dropped. On the 1050
    // screen it is 190 below and is kept.
    EXPECT_EQ(Surfaces::platforms(tall, screens, 70), (std::vector<Platform>{span(860, 1440, 2000, 9)}));
}

// Builds a ScreenInfo with a backing scale of 1.
platform::ScreenInfo screen(Rect frame, Rect visible) { return {frame, visible, 1}; }

TEST(SurfacesFloor, FindsTheFloorUnderAThing) {
    const std::vector<platform::ScreenInfo> sideBySide{
        screen({0, 0, 1000, 800}, {0, 40, 1000, 740}),
        screen({1200, 100, 800, 600}, {1200, 130, 800, 570}),
    };
    const std::vector<platform::ScreenInfo> stacked{
        screen({0, 0, 1000, 800}, {0, 40, 1000, 740}),
        screen({0, 800, 1000, 800}, {0, 800, 1000, 800}),
    };
    struct Case {
        const char* name;
        const std::vector<platform::ScreenInfo>* screens;
        double x, y, expected;
    };
    const std::vector<platform::ScreenInfo> none;
    // The floor is the visible bottom of the screen whose x range holds the point, counting the
    // left edge but not the right. A point in a gap takes the screen whose middle is nearer. At x
    // = 1050 both middles (500, 1600) are 550 away and the first wins. With no screens the result
    // is 0.
    const Case cases[] = {
        {"on a screen above its floor", &sideBySide, 500, 300, 40},
        {"3 pt below the floor still finds it", &sideBySide, 500, 37, 40},
        {"5 pt below the floor: the lowest candidate", &sideBySide, 500, 35, 40},
        {"gap nearer the first screen's middle", &sideBySide, 1040, 300, 40},
        {"gap at equal distance: the first screen", &sideBySide, 1050, 300, 40},
        {"gap nearer the second screen's middle", &sideBySide, 1190, 300, 130},
        {"a screen's left edge belongs to it", &sideBySide, 1200, 300, 130},
        {"stacked: on the upper screen", &stacked, 500, 1200, 800},
        {"stacked: on the lower screen", &stacked, 500, 700, 40},
        {"stacked: below every floor", &stacked, 500, 0, 40},
        {"no screens", &none, 500, 300, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Surfaces::floor(c.x, c.y, *c.screens), c.expected) << c.name;
}

TEST(SurfacesConfine, KeepsRoundThingsOnScreen) {
    const std::vector<Rect> rects{{0, 40, 1000, 760}, {1000, 100, 800, 600}};
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        Point p;
        Point expected;
    };
    // The margins are 10 in x and 8 in y. Below the floor, y = 0 becomes 40 + 8 = 48. Past the
    // right of the second rect, 1900 becomes 1800 − 10. In a 12-wide rect, x is raised to 10 and
    // then lowered to 12 − 10 = 2.
    const Case cases[] = {
        {"inside", rects, {500, 400}, {500, 400}},
        {"probes within 1 pt outside stay", rects, {-0.5 + 10, 40 + 8 - 0.5}, {9.5, 47.5}},
        {"off the left edge", rects, {-50, 400}, {10, 400}},
        {"below the floor", rects, {500, 0}, {500, 48}},
        {"nearest rectangle wins", rects, {1900, 400}, {1790, 400}},
        {"no rectangles", {}, {-5000, 7}, {-5000, 7}},
        {"narrower than the item", {{0, 0, 12, 500}}, {100, 100}, {2, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(Surfaces::confine(c.p, 10, 8, c.rects), c.expected) << c.name;
}

} // namespace
