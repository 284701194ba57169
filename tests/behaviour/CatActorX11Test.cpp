#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>

#include "behaviour/CatActor.h"
#include "support/X11WorldFixture.h"

namespace {

// A cat standing on a real, decorated window of a private X server. Its live looks must measure
// the window exactly as the tracker does, or it would drop at every look.
class CatOnRealWindow : public X11WorldFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDesktop({.windowManager = true}));
        ASSERT_NO_FATAL_FAILURE(makeWorld());
        // The screens without their overlay panels: nothing here needs to be drawn.
        world->screens = desktop->screens();
        world->bounds = World::boundsOf(world->screens);
    }

    void TearDown() override {
        cat.reset();
        X11WorldFixture::TearDown();
    }

    // One tick as the world runs it: the tracker's look at the window list, then the cat.
    void tick() {
        QCoreApplication::processEvents();
        desktop->pump();
        world->tracker.refresh(world->usableScreens());
        cat->update(1.0 / 60);
    }

    std::shared_ptr<CatActor> cat;
};

TEST_F(CatOnRealWindow, FollowsAMovedWindowAndFallsWhenItIsUnmapped) {
    X11TestDisplay::WindowSpec want;  // 600 x 400 at (100, 100)
    const xcb_window_t w = display->createWindow(want);
    world->tracker.refresh(world->usableScreens());
    ASSERT_EQ(world->tracker.platforms().size(), 1u);
    const Platform top = world->tracker.platforms()[0];
    ASSERT_EQ(top.ref, SurfaceRef::window(w));

    cat = std::make_shared<CatActor>(Uuid::random(), *world, Point{top.x0 + 200, top.y});
    cat->surface = top.ref;
    for (int i = 0; i < 20; ++i) tick();
    ASSERT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_NEAR(cat->pos.y, top.y, 1);

    // The application moves its window 40 px right and 30 px down.
    const std::uint32_t position[] = {static_cast<std::uint32_t>(want.x + 40), static_cast<std::uint32_t>(want.y + 30)};
    xcb_configure_window(display->conn(), w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(display->conn());
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        tick();
        return cat->pos.x >= top.x0 + 239;
    }));
    for (int i = 0; i < 10; ++i) tick();
    const auto live = world->tracker.liveFrame(w);
    ASSERT_TRUE(live);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_NEAR(cat->pos.y, live->maxY(), 1);
    EXPECT_NEAR(cat->pos.y, top.y - 30, 1);
    EXPECT_NEAR(cat->pos.x - live->minX(), 200, 1);

    display->unmap(w);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        desktop->pump();
        return !world->tracker.liveFrame(w);
    }));
    wait(0.2);  // past the cached looks
    cat->update(1.0 / 60);
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_EQ(cat->exprOverride, Expression::surprised);
    EXPECT_TRUE(cat->surface.isGround());
}

} // namespace
