/*
 * Drives a private X server with xdotool and checks what the desktop layer reports. It covers
 * pointer position and button state, active-desktop notifications to a subscribed listener, timers
 * and frame links that tick while the test waits, and the clocks and process queries. Each test
 * gets a fresh fixture display, so no state carries over between tests.
 */
#include "X11Fixture.h"

namespace {

TEST_F(BareX11Test, PointerPositionAndPrimaryButton) {
    ASSERT_EQ(display->run({"xdotool", "mousemove", "100", "100"}), 0);
    // Points count y upward, so pixel row 100 comes out as 700 here.
    EXPECT_EQ(desktop->pointer().pos, (Point{100, 700}));
    EXPECT_FALSE(desktop->pointer().primaryDown);
    ASSERT_EQ(display->run({"xdotool", "mousedown", "1"}), 0);
    EXPECT_TRUE(desktop->pointer().primaryDown);
    ASSERT_EQ(display->run({"xdotool", "mouseup", "1"}), 0);
    EXPECT_FALSE(desktop->pointer().primaryDown);
}

TEST_F(ManagedX11Test, SwitchingDesktopsFiresOnce) {
    struct Counter : platform::Listener {
        int spaces = 0;
        int screens = 0;
        void activeSpaceChanged() override { ++spaces; }
        void screensChanged() override { ++screens; }
    } counter;
    // The returned handle keeps the listener subscribed. Resetting it below ends delivery, which
    // the final count of 1 checks.
    auto sub = desktop->subscribe(counter);
    settle();
    ASSERT_EQ(display->run({"xdotool", "set_desktop", "1"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return counter.spaces > 0; }));  // the event loop alone delivers it
    // A wait that never succeeds serves as a 0.3 s pause that keeps settling, so any duplicate
    // event would be counted.
    X11TestDisplay::waitFor([&] {
        settle();
        return false;
    }, 0.3);
    EXPECT_EQ(counter.spaces, 1);
    EXPECT_EQ(counter.screens, 0);
    sub.reset();
    ASSERT_EQ(display->run({"xdotool", "set_desktop", "0"}), 0);
    X11TestDisplay::waitFor([&] {
        settle();
        return false;
    }, 0.3);
    EXPECT_EQ(counter.spaces, 1);
}

TEST_F(BareX11Test, TimersAndFrameLinks) {
    int selfCalls = 0, repeats = 0, frames = 0;
    std::unique_ptr<platform::Timer> self = desktop->repeating(0.01, 0.0015, [&] {
        ++selfCalls;
        self.reset();  // from inside its own callback
    });
    auto repeating = desktop->repeating(0.01, 0.0015, [&] { ++repeats; });
    auto link = desktop->frameLink(30, 60, 60, [&] { ++frames; });
    ASSERT_NE(link, nullptr);
    // The link must keep ticking after its range changes, since the wait below needs three frames
    // from it.
    link->setRange(30, 30, 30);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return repeats >= 3 && frames >= 3; }));
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(self, nullptr);
    repeating.reset();
    link.reset();
}

TEST_F(BareX11Test, ClocksMoveForward) {
    const double t0 = desktop->mediaTime();
    const auto w0 = desktop->now();
    X11TestDisplay::waitFor([] { return false; }, 0.05);
    EXPECT_GT(desktop->mediaTime(), t0);
    EXPECT_GE(desktop->now(), w0);
    const auto parts = desktop->localParts(desktop->now());
    EXPECT_GE(parts.year, 2024);
    EXPECT_TRUE(parts.hour >= 0 && parts.hour < 24);
    EXPECT_GT(desktop->ownPid(), 0);
    EXPECT_TRUE(desktop->idleSeconds());  // Xvfb has the screensaver extension
    EXPECT_EQ(desktop->makeOverlay(0, 4), nullptr);  // panels are widgets: no QApplication here
}

} // namespace
