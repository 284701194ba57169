/*
 * Runs WindowTracker against a real X11 display with a window manager. It checks that the platform
 * for a real window spans the decorated frame, and that a move made by the application shows up
 * both as a delta and in liveFrame.
 */
#include "X11Fixture.h"

#include "world/WindowTracker.h"

namespace {

// Gives one usable rectangle per screen, taken from its visible area.
std::vector<Rect> usable(platform::Platform& p) {
    std::vector<Rect> out;
    for (const auto& s : p.screens()) out.push_back(s.visible);
    return out;
}

TEST_F(ManagedX11Test, TrackerWalksTheTopOfARealWindow) {
    X11TestDisplay::WindowSpec want;  // 600 x 400 at (100, 100)
    const xcb_window_t w = display->createWindow(want);
    const auto extents = display->cardinals(w, "_NET_FRAME_EXTENTS");
    ASSERT_TRUE(extents && extents->size() == 4);
    // _NET_FRAME_EXTENTS holds the left, right, top and bottom decoration sizes in that order.
    const double l = (*extents)[0], r = (*extents)[1], t = (*extents)[2];
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        display->conn(), xcb_translate_coordinates(display->conn(), w, display->root(), 0, 0), nullptr);
    ASSERT_NE(origin, nullptr);
    const double clientX = origin->dst_x, clientTop = origin->dst_y;
    // The xcb reply is malloc'd and belongs to the caller.
    std::free(origin);

    WindowTracker tracker(*desktop);
    tracker.refresh(usable(*desktop));
    ASSERT_EQ(tracker.windows().size(), 1u);
    ASSERT_EQ(tracker.platforms().size(), 1u);
    const Platform top = tracker.platforms()[0];
    // The frame top is the client top raised by the top extent, flipped against 800. The span
    // includes the left and right decorations.
    EXPECT_EQ(top.y, 800 - clientTop + t);
    EXPECT_EQ(top.x0, clientX - l);
    EXPECT_EQ(top.x1, clientX + 600 + r);
    EXPECT_EQ(top.ref, SurfaceRef::window(w));

    // The application moves its window 5 px to the left.
    const std::uint32_t position[] = {static_cast<std::uint32_t>(want.x - 5), static_cast<std::uint32_t>(want.y)};
    xcb_configure_window(display->conn(), w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(display->conn());
    // The window manager applies the move on its own schedule, so this keeps refreshing until a
    // delta appears.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        tracker.refresh(usable(*desktop));
        return !tracker.deltas().empty();
    }));
    EXPECT_EQ(tracker.deltas().at(w), (Vec{-5, 0}));
    EXPECT_GT(tracker.lastMotion(), 0);
    const auto live = tracker.liveFrame(w);
    ASSERT_TRUE(live);
    // The live frame's top matches the platform found before the move, and its left edge is 5 px
    // further left.
    EXPECT_EQ(live->maxY(), top.y);
    EXPECT_EQ(live->minX(), top.x0 - 5);
}

} // namespace
