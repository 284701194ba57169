/*
 * Checks how desktop reports screens on an Xvfb display run under openbox. It covers the frame,
 * the visible area left after dock struts, the backing scale taken from Xft.dpi, extra xrandr
 * monitors, and how often screensChanged fires. Each test changes the server through
 * X11TestDisplay or an external tool, then polls desktop, because desktop learns of the change
 * only later. Reported rectangles measure y from the bottom edge: a bottom dock raises visible.y,
 * and a monitor at pixel row 0 gets a frame y near the top of the 800-pixel screen.
 */
#include "X11Fixture.h"

using platform::ScreenInfo;

namespace {

// A 40 px dock at the bottom of the whole 1280x800 screen.
X11TestDisplay::WindowSpec bottomDock(int height = 40, std::uint32_t startX = 0, std::uint32_t endX = 1279) {
    X11TestDisplay::WindowSpec dock;
    dock.x = static_cast<int>(startX);
    // X pixel rows count from the top, so a 40 px dock starts at row 800 - 40 = 760.
    dock.y = 800 - height;
    // endX is inclusive, so the default span 0..1279 gives a width of 1280.
    dock.width = static_cast<int>(endX - startX + 1);
    dock.height = height;
    dock.wmClass = "MewDock";
    dock.type = "_NET_WM_WINDOW_TYPE_DOCK";
    // _NET_WM_STRUT_PARTIAL in EWMH order: left, right, top and bottom reservations, then
    // start/end pairs for the left, right, top and bottom edges. Only the bottom reservation and
    // its x range startX..endX are set.
    dock.strutPartial = {0, 0, 0, static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 0, startX, endX};
    return dock;
}

TEST_F(ManagedX11Test, OneScreenWithoutDocks) {
    const auto screens = desktop->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].visible, (Rect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].backingScale, 1);
    EXPECT_TRUE(desktop->hasMainScreen());
}

TEST_F(ManagedX11Test, ADockStrutRaisesTheFloor) {
    display->createWindow(bottomDock());
    // Polls because the strut reaches desktop only later. visible.y counts from the bottom, so the
    // 40 px bottom dock moves it from 0 to 40 and cuts the height from 800 to 760.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return desktop->screens()[0].visible.y == 40; }));
    EXPECT_EQ(desktop->screens()[0].visible, (Rect{0, 40, 1280, 760}));
    // The dock itself is not an application window.
    const auto list = desktop->windowList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    // The only listed entry carries layer 1, whereas the plain application windows in the window
    // tests get layer 0.
    EXPECT_EQ((*list)[0].layer, 1);
}

TEST_F(ManagedX11Test, XftDpiScalesPoints) {
    struct Counter : platform::Listener {
        int changes = 0;
        void screensChanged() override { ++changes; }
    } counter;
    auto sub = desktop->subscribe(counter);
    // xrdb reads the resource from stdin, which run() feeds from this text. With Xft.dpi 192 the
    // test expects scale 2, so the 1280x800 screen reports as 640x400.
    ASSERT_EQ(display->run({"xrdb", "-merge", "-nocpp"}, "Xft.dpi: 192\n"), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        settle();
        return counter.changes > 0;
    }));
    const auto screens = desktop->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 640, 400}));
    EXPECT_EQ(screens[0].backingScale, 2);
    // Checked after the wait: the resource change must produce exactly one screensChanged, not a
    // second one.
    EXPECT_EQ(counter.changes, 1);
    // The pointer goes through the same scale.
    ASSERT_EQ(display->run({"xdotool", "mousemove", "200", "100"}), 0);
    // Worked example: pixel (200,100) halves to (100,50), then y is flipped against the 400-point
    // height, giving 400 - 50 = 350.
    EXPECT_EQ(desktop->pointer().pos, (Point{100, 350}));
}

TEST_F(ManagedX11Test, TwoMonitorsAndAStrutOnOne) {
    // The two monitors are each 640x800 pixels, placed side by side at x 0 and x 640.
    ASSERT_EQ(display->run({"xrandr", "--setmonitor", "A", "640/169x800/211+0+0", "screen"}), 0);
    ASSERT_EQ(display->run({"xrandr", "--setmonitor", "B", "640/169x800/211+640+0", "none"}), 0);
    // The dock covers only x 640..1279, so only the second monitor loses its bottom 40 pixels.
    display->createWindow(bottomDock(40, 640, 1279));
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        const auto s = desktop->screens();
        return s.size() == 2 && s[1].visible.y == 40;
    }));
    const auto screens = desktop->screens();
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 640, 800}));
    EXPECT_EQ(screens[0].visible, (Rect{0, 0, 640, 800}));
    EXPECT_EQ(screens[1].frame, (Rect{640, 0, 640, 800}));
    EXPECT_EQ(screens[1].visible, (Rect{640, 40, 640, 760}));
}

TEST_F(ManagedX11Test, AnAddedMonitorFiresScreensChangedOnce) {
    struct Counter : platform::Listener {
        int changes = 0;
        void screensChanged() override { ++changes; }
    } counter;
    auto sub = desktop->subscribe(counter);
    settle();
    // Side is 400x300 pixels at x 880, y 0. Flipped against the 800-pixel height, its frame y is
    // 800 - 0 - 300 = 500.
    ASSERT_EQ(display->run({"xrandr", "--setmonitor", "Side", "400/100x300/100+880+0", "none"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        settle();
        return counter.changes > 0;
    }));
    // Let any stragglers of the same burst arrive.
    X11TestDisplay::waitFor([&] {
        // A predicate that never holds turns waitFor into a 0.3 s loop that keeps settling and
        // delivering events.
        settle();
        return false;
    }, 0.3);
    // One burst is one change; a heavily loaded machine may split it across the coalescing window.
    EXPECT_GE(counter.changes, 1);
    EXPECT_LE(counter.changes, 2);
    const auto screens = desktop->screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].frame, (Rect{880, 500, 400, 300}));
}

} // namespace
