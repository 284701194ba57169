#include <gtest/gtest.h>

#include <QMenu>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

#include "PointerX11Fixture.h"
#include "platform/x11/X11Overlay.h"

namespace {

// The pointer fixture with a plain window over the whole screen underneath, which counts the
// presses it gets.
class PointerX11Test : public PointerX11Fixture {
protected:
    void beforeWorld() override {
        c = display->conn();
        window = plainWindow();
    }

    xcb_window_t plainWindow() {
        const xcb_window_t w = xcb_generate_id(c);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t values[] = {0x303030, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }

    int pressesOnWindow() {
        xcb_flush(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS &&
                reinterpret_cast<xcb_button_press_event_t*>(e)->event == window)
                ++presses;
            std::free(e);
        }
        return presses;
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    int presses = 0;
};

TEST_F(PointerX11Test, ClicksOnTheCatStrokeAndClicksBesideItPassThrough) {
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x - 200, y), 0);
    wait(0.3);
    EXPECT_FALSE(gateOpen());

    // Beside the cat a click reaches the window underneath and the world sees nothing.
    ASSERT_EQ(xdo({"click", "1"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return pressesOnWindow() == 1; }, 3));
    EXPECT_FALSE(world->pressedCat);

    // Over the cat the panel opens within a few ticks, and a click strokes.
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    ASSERT_EQ(xdo({"click", "1"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return store->state().cat->strokes == 1; }, 3));
    EXPECT_EQ(pressesOnWindow(), 1);
}

TEST_F(PointerX11Test, APointerHeldStillOverTheCatWritesTheInputRegionOnce) {
    const auto* panel = dynamic_cast<const platform::X11Overlay*>(world->overlays.front().front().surface.get());
    ASSERT_NE(panel, nullptr);
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x - 200, y), 0);
    wait(0.3);
    ASSERT_FALSE(gateOpen());
    const int closed = panel->inputRegionWrites();

    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    EXPECT_EQ(panel->inputRegionWrites(), closed + 1);
    for (int i = 0; i < 60; ++i) oneTick();
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(panel->inputRegionWrites(), closed + 1);
}

TEST_F(PointerX11Test, ADragCarriesTheCatAndThrowsIt) {
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    int px = x, py = y;
    for (int i = 0; i < 8; ++i) {
        py -= 15;
        ASSERT_EQ(moveTo(px, py), 0);
        wait(0.03);
    }
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return cat()->motion == CatActor::Motion::held; }, 2));
    EXPECT_TRUE(world->dragging);
    // The cat hangs from the pointer.
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return std::abs(cat()->pos.y - (800 - py + world->heldOffset.dy)) < 1; }, 2));
    for (int i = 0; i < 6; ++i) {
        px += 40;
        ASSERT_EQ(moveTo(px, py), 0);
        wait(0.02);
    }
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !world->dragging; }, 2));
    EXPECT_NE(cat()->motion, CatActor::Motion::held);
    const auto& firsts = store->state().firsts;
    EXPECT_TRUE(firsts.contains("carried"));
}

TEST_F(PointerX11Test, AReleaseLostWithThePanelsIsFoundByTheTick) {
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    ASSERT_EQ(xdo({"mousedown", "1"}), 0);
    ASSERT_EQ(moveTo(x, y - 60), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return world->dragging; }, 2));
    world->rebuildScreens();
    ASSERT_EQ(xdo({"mouseup", "1"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return !world->dragging; }, 2));
    EXPECT_NE(cat()->motion, CatActor::Motion::held);
}

TEST_F(PointerX11Test, ARightClickPopsUpTheMenuWithoutWaitingForIt) {
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    ASSERT_EQ(xdo({"click", "3"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        auto* m = dynamic_cast<QtContextMenu*>(world->contextMenu());
        return m && m->current() && m->current()->isVisible();
    }, 3));
    // The world keeps ticking while the menu is open: nothing runs inside the press.
    const double t = world->time;
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return world->time > t + 0.2; }, 3));
    auto* m = dynamic_cast<QtContextMenu*>(world->contextMenu());
    QStringList titles;
    for (QAction* a : m->current()->actions()) titles << a->text();
    EXPECT_TRUE(titles.contains("Suggest a nap"));
    EXPECT_TRUE(titles.contains("Put out"));
    m->current()->close();
}

}  // namespace
