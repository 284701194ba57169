#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "model/SystemRandom.h"
#include "model/Toy.h"
#include "support/X11WorldFixture.h"
#include "world/WorldItem.h"

namespace {

// A world on a private X server with a window manager, its store in a temporary folder and a
// recording sound engine, with no cat coming.
class WorldItemsX11Test : public X11WorldFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDesktop({.windowManager = true}));
        ASSERT_NO_FATAL_FAILURE(makeWorld());
        world->start();
        world->returnAt = 1e9;
    }

    std::optional<Platform> topOf(xcb_window_t w) const {
        for (const Platform& p : world->tracker.platforms())
            if (p.ref == SurfaceRef::window(w)) return p;
        return std::nullopt;
    }

    static bool resting(const WorldItem& item, SurfaceRef on) {
        return item.surface == on && std::abs(item.vel.dx) <= 1;
    }

    SystemRandomOverride fixed{0x7e57};
};

TEST_F(WorldItemsX11Test, AToyRidesARealWindowAndFallsWhenItCloses) {
    X11TestDisplay::WindowSpec want;  // 600 x 400 at (100, 100)
    const xcb_window_t w = display->createWindow(want);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return topOf(w).has_value(); }));
    const Platform top = *topOf(w);

    world->tossToy(*Toy::byID("yarn"), Point{(top.x0 + top.x1) / 2, top.y + 150});
    ASSERT_EQ(world->items.size(), 1u);
    const std::shared_ptr<WorldItem> toy = world->items[0];
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return resting(*toy, SurfaceRef::window(w)); }, 8));
    EXPECT_DOUBLE_EQ(toy->pos.y, top.y + toy->foot());
    const Point before = toy->pos;

    // Moved 100 px to the right; one pixel is one point on this desktop.
    const std::uint32_t position[] = {static_cast<std::uint32_t>(want.x + 100), static_cast<std::uint32_t>(want.y)};
    xcb_configure_window(display->conn(), w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(display->conn());
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return toy->pos.x >= before.x + 100; }, 5));
    X11TestDisplay::waitFor([] { return false; }, 0.7);  // any further refresh would move it on
    EXPECT_EQ(toy->pos, (Point{before.x + 100, before.y}));
    EXPECT_EQ(toy->surface, SurfaceRef::window(w));

    display->destroy(w);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return resting(*toy, SurfaceRef::ground()); }, 8));
    EXPECT_DOUBLE_EQ(toy->pos.y, world->supportY(toy->pos, toy->pos.x) + toy->foot());
    EXPECT_LT(toy->pos.y, top.y);
}

}  // namespace
