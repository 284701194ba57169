#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QString>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "X11TestDisplay.h"
#include "app/QtContextMenu.h"
#include "behaviour/Behaviors.h"
#include "behaviour/CatActor.h"
#include "model/GameStore.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "sound/RecordingSound.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;

// A friend-stage cat standing still on the real X11 desktop of a private X server (1280 x 800,
// no compositing manager), a plain window underneath, and the pointer moved by XTest.
class PointerX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mewbarrow-pointer-x11-XXXXXX";
        root = mkdtemp(pattern);
        display = std::make_unique<X11TestDisplay>();
        ASSERT_EQ(display->error(), "");
        ASSERT_TRUE(platform::X11Session::prepare(std::cerr));
        app = std::make_unique<QApplication>(argc, argv);
        auto recording = std::make_unique<RecordingSound>();
        soundOverride = std::make_unique<SharedSoundOverride>(std::move(recording));

        c = display->conn();
        window = plainWindow();

        desktop = platform::X11Platform::create(QString("unix:path=/nonexistent/mewbarrow-test-bus"));
        ASSERT_TRUE(desktop);
        store = std::make_unique<GameStore>(root / "save.json");
        store->mutate([](GameState& s) {
            Cat cat;
            cat.id = Uuid::random();
            cat.trust = 70;
            s.cat = cat;
        });
        world = std::make_unique<World>(*store, *desktop);
        world->makeContextMenu = [](World& w) { return std::make_unique<QtContextMenu>(w); };
        world->start();
        world->returnAt = 0;
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return world->actor != nullptr; }, 10));
        world->leaveAt.reset();
        // It walks in from beyond an edge and may bring a find: stand it well inside, alone.
        cat()->stopBehavior();
        cat()->carrying.reset();
        world->items.clear();
        const Rect area = world->usableScreens().front();
        cat()->pos = {area.minX() + 400, area.minY()};
        cat()->vel = {};
        cat()->motion = CatActor::Motion::grounded;
        cat()->surface = SurfaceRef::ground();
        cat()->tolerance = 100;
        sitStill();
        X11TestDisplay::waitFor([] { return false; }, 0.3);
    }

    void TearDown() override {
        if (world) world->stop();
        world.reset();
        store.reset();
        soundOverride.reset();
        desktop.reset();
        app.reset();
        display.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::shared_ptr<CatActor> cat() { return world->actor; }

    // The brain would otherwise send the cat wandering off from under the pointer.
    void sitStill() { cat()->run(std::make_shared<IdleB>(600, IdleB::Flavor::sit)); }

    // The middle of the cat's hit rectangle in root pixels (scale 1, y down from the top).
    std::pair<int, int> catPixel() {
        const Rect r = cat()->hitRect();
        return {static_cast<int>(std::lround(r.midX())), static_cast<int>(std::lround(800 - r.midY()))};
    }

    int xdo(const std::vector<std::string>& args) {
        std::vector<std::string> all{"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return display->run(all);
    }

    int moveTo(int x, int y) { return xdo({"mousemove", std::to_string(x), std::to_string(y)}); }

    // A plain window over the whole screen that counts the presses it gets.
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

    bool gateOpen() { return !world->overlays.front().empty() && !world->overlays.front().front().surface->clickThrough(); }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    fs::path root;
    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<SharedSoundOverride> soundOverride;
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    int presses = 0;
    std::unique_ptr<platform::X11Platform> desktop;
    std::unique_ptr<GameStore> store;
    std::unique_ptr<World> world;
};

TEST_F(PointerX11Test, ClicksOnTheCatStrokeAndClicksBesideItPassThrough) {
    const auto [x, y] = catPixel();
    ASSERT_EQ(moveTo(x - 200, y), 0);
    X11TestDisplay::waitFor([] { return false; }, 0.3);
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

    // Held still over the cat, the input region is not written again.
    sitStill();
    X11TestDisplay::waitFor([] { return false; }, 2);
    EXPECT_TRUE(gateOpen());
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
        X11TestDisplay::waitFor([] { return false; }, 0.03);
    }
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return cat()->motion == CatActor::Motion::held; }, 2));
    EXPECT_TRUE(world->dragging);
    // The cat hangs from the pointer.
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return std::abs(cat()->pos.y - (800 - py + world->heldOffset.dy)) < 1; }, 2));
    for (int i = 0; i < 6; ++i) {
        px += 40;
        ASSERT_EQ(moveTo(px, py), 0);
        X11TestDisplay::waitFor([] { return false; }, 0.02);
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
