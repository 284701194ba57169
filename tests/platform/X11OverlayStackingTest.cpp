/*
 * Runs a panel under openbox on a private server and reads the root window's child list to check
 * where the panel is stacked. SetUp creates two managed windows, the second at x 300 so it ends up
 * on top, then shows the overlay and waits. The helpers turn a client into its window-manager
 * frame and a frame into its stacking index. Polling waits give the panel time to catch up after
 * each change.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "X11TestDisplay.h"
#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"

using namespace platform;

namespace {

// A panel on a private X server with openbox managing two test windows.
class OverlayStackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<X11TestDisplay>(X11TestDisplay::Options{true});
        ASSERT_EQ(display->error(), "");
        // prepare runs before QApplication is built, since it sets the Qt platform variables that
        // Qt reads when it starts.
        ASSERT_TRUE(X11Session::prepare(std::cerr));
        app = std::make_unique<QApplication>(argc, argv);
        desktop = X11Platform::create();
        ASSERT_TRUE(desktop);
        X11TestDisplay::WindowSpec want;
        back = display->createWindow(want);
        want.x = 300;
        front = display->createWindow(want);
        surface = desktop->makeOverlay(0, 4);
        ASSERT_TRUE(surface);
        panel = static_cast<X11Overlay*>(surface.get());
        surface->show();
        settle();
    }

    void TearDown() override {
        surface.reset();
        desktop.reset();
        app.reset();
        display.reset();
    }

    void settle(double seconds = 0.3) {
        X11TestDisplay::waitFor([] { return false; }, seconds);
    }

    std::vector<xcb_window_t> stack() {
        xcb_connection_t* c = display->conn();
        // Query-tree children come back in stacking order, bottom first, so a larger index means
        // higher.
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, display->root()), nullptr);
        if (!tree) return {};
        const xcb_window_t* w = xcb_query_tree_children(tree);
        std::vector<xcb_window_t> out(w, w + xcb_query_tree_children_length(tree));
        std::free(tree);
        return out;
    }

    // Climbs parents until it reaches the window just below the root, which is the frame openbox
    // reparented the client into. Returns 0 if a query fails.
    xcb_window_t frameOf(xcb_window_t w) {
        xcb_connection_t* c = display->conn();
        for (;;) {
            auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            if (!tree) return 0;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == display->root()) return w;
            w = parent;
        }
    }

    long indexOf(xcb_window_t w) {
        const auto s = stack();
        const auto it = std::find(s.begin(), s.end(), w);
        // Gives -1 for a window that is not among the root's children, which directlyAbove treats
        // as not stacked.
        return it == s.end() ? -1 : it - s.begin();
    }

    // The panel sits right above the frame of `client` in the root's stacking order.
    bool directlyAbove(xcb_window_t client) {
        const long f = indexOf(frameOf(client));
        return f >= 0 && indexOf(panel->window()) == f + 1;
    }

    bool viewable(xcb_window_t w) {
        xcb_connection_t* c = display->conn();
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return v;
    }

    void activate(xcb_window_t w) {
        // --sync makes xdotool wait until the window is active before it returns.
        ASSERT_EQ(display->run({"xdotool", "windowactivate", "--sync", std::to_string(w)}), 0);
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<X11Platform> desktop;
    std::unique_ptr<OverlaySurface> surface;
    X11Overlay* panel = nullptr;
    xcb_window_t back = 0, front = 0;
};

TEST_F(OverlayStackingTest, StaysJustAboveTheTopmostWindowAndBelowALocker) {
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return directlyAbove(front); }, 3));

    // Activating the other window raises its frame over the panel; the panel follows.
    activate(back);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return directlyAbove(back); }, 3));
    // The activated window's frame is now the higher of the two.
    EXPECT_GT(indexOf(frameOf(back)), indexOf(frameOf(front)));

    // A locker (override-redirect, mapped last) keeps the top.
    X11TestDisplay::WindowSpec lockerSpec;
    lockerSpec.x = 0;
    lockerSpec.y = 0;
    lockerSpec.overrideRedirect = true;
    // Override-redirect windows are not managed by openbox, so the panel's restacking after the
    // next activation must not climb over this one.
    const xcb_window_t locker = display->createWindow(lockerSpec);
    activate(front);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return directlyAbove(front); }, 3));
    settle();
    EXPECT_GT(indexOf(locker), indexOf(panel->window()));
}

TEST_F(OverlayStackingTest, FullScreenWindowHidesThePanelUnlessAskedToStay) {
    activate(front);
    display->requestState(front, "_NET_WM_STATE_FULLSCREEN", true);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return !viewable(panel->window()); }, 3));

    // With the first setting on, the panel is mapped again and sits right above the full-screen
    // window.
    surface->applySettings(true, false);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return viewable(panel->window()) && directlyAbove(front); }, 3));

    surface->applySettings(false, false);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return !viewable(panel->window()); }, 3));
    display->requestState(front, "_NET_WM_STATE_FULLSCREEN", false);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return viewable(panel->window()); }, 3));
}

TEST_F(OverlayStackingTest, SwitchingDesktopsLeavesThePanelShown) {
    ASSERT_EQ(display->run({"xdotool", "set_desktop", "1"}), 0);
    settle(0.5);
    // Both the server's map state and the panel's own flag must still say the panel is shown.
    EXPECT_TRUE(viewable(panel->window()));
    EXPECT_TRUE(panel->mapped());
}

}  // namespace
