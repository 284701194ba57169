/*
 * Moves the pointer with xdotool on a real X11 display over the fixture's cat. A plain full-screen
 * window sits under the world's panels and counts the button presses it receives. The tests check
 * that clicks beside the cat pass through to that window, while over the cat the gate opens and a
 * click strokes. They also check that opening writes the input region once, a drag carries and
 * throws the cat, and a release lost to a screen rebuild still ends the drag. A right-click menu
 * opens while the world's clock keeps moving, and choosing from it puts out food.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>

#include "PointerX11Fixture.h"
#include "Pictures.h"
#include "model/Food.h"
#include "world/WorldItem.h"
#include "platform/x11/X11Overlay.h"

namespace {

// The pointer fixture with a plain window over the whole screen underneath, which counts the
// presses it gets.
class PointerX11Test : public PointerX11Fixture {
protected:
    // Runs before the world is made, so this window is mapped first and the world's panels lie
    // above it.
    void beforeWorld() override {
        c = display->conn();
        window = plainWindow();
    }

    xcb_window_t plainWindow() {
        const xcb_window_t w = xcb_generate_id(c);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Values follow the order of their mask bits, background pixel then event mask; only
        // button presses on this window are asked for.
        const std::uint32_t values[] = {0x303030, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }

    int pressesOnWindow() {
        xcb_flush(c);
        // The round trip of a focus query makes the server handle every request sent so far, so
        // presses already made are queued before polling starts.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The high bit marks events sent by another client; masking it counts those presses
            // too.
            if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS &&
                reinterpret_cast<xcb_button_press_event_t*>(e)->event == window)
                ++presses;
            std::free(e);
        }
        // A running total that persists across calls, not the count from this call alone.
        return presses;
    }

    int clickAt(QPoint global) {
        // A non-zero exit from the move is returned as is, and no click is made.
        if (const int moved = moveTo(global.x(), global.y())) return moved;
        wait(0.1);
        return xdo({"click", "1"});
    }

    // The open menu and its submenu as they stand on the screen, side by side as they are.
    static void grabMenus(QMenu& menu, QMenu& submenu, const char* name) {
        // The image spans both menus' bounding rectangle; any part neither menu covers keeps the
        // fill colour.
        const QRect both = menu.geometry().united(submenu.geometry());
        QImage image(both.size(), QImage::Format_RGBA8888);
        image.fill(QColor(48, 48, 48));
        QPainter painter(&image);
        // Each menu's grab is drawn at its offset from the union's top-left, as the two stand on
        // screen.
        for (QMenu* m : {&menu, &submenu}) painter.drawPixmap(m->geometry().topLeft() - both.topLeft(), m->grab());
        painter.end();
        Pictures::write(name, image.width(), image.height(), image.constBits(), false);
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    int presses = 0;
};

// The pointer starts 200 pixels to the left of the cat with the gate shut, where a click reaches
// the window and not the cat. Over the cat the gate opens and a click strokes, while the window's
// count stays at one.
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
    // Writes counted before the pointer reaches the cat: opening the gate adds exactly one, and 60
    // ticks with the pointer still add none.
    const int closed = panel->inputRegionWrites();

    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return gateOpen(); }, 2));
    EXPECT_EQ(panel->inputRegionWrites(), closed + 1);
    for (int i = 0; i < 60; ++i) oneTick();
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(panel->inputRegionWrites(), closed + 1);
}

// Eight steps of 15 pixels upward with the button down lift the cat into the held motion. Six
// steps of 40 to the right then move it before the release.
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

// Screens are rebuilt while the button is down, so the release may reach no panel. The world's
// tick must still end the drag and stop holding the cat.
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
    QPointer<QMenu> menu;  // it deletes itself when it closes
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        auto* m = dynamic_cast<QtContextMenu*>(world->contextMenu());
        menu = m ? m->current() : nullptr;
        return menu && menu->isVisible();
    }, 3));
    // The world keeps ticking while the menu is open: nothing runs inside the press.
    const double t = world->time;
    // More than 0.2 s of world time passes while the menu stays open.
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return world->time > t + 0.2; }, 3));
    QStringList titles;
    // Separators are listed as a dash, so the order of items and separators is checked together.
    for (QAction* a : menu->actions()) titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(titles, (QStringList{"Put out food", "Play", "Suggest a nap", "-", "Open Mewbarrow"}));

    // "Put out food", then "Fish", chosen with the pointer.
    QAction* food = menu->actions().front();
    ASSERT_TRUE(food->menu());
    // Clicks the centre of the food action, mapped from the menu to the screen, which opens its
    // submenu.
    ASSERT_EQ(clickAt(menu->mapToGlobal(menu->actionGeometry(food).center())), 0);
    QPointer<QMenu> foods = food->menu();
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return foods->isVisible(); }, 3));
    QAction* fish = foods->actions().front();
    EXPECT_EQ(fish->text(), QString::fromStdString(Food::all().front().emoji + "  Fish"));
    grabMenus(*menu, *foods, "menu-cat.png");
    ASSERT_EQ(clickAt(foods->mapToGlobal(foods->actionGeometry(fish).center())), 0);
    // Choosing Fish puts out a world item with food id fish. The menu then closes or deletes
    // itself, which the QPointer shows as null.
    EXPECT_TRUE(X11TestDisplay::waitFor([&] {
        for (const auto& item : world->items)
            if (item->food() && item->food()->id == "fish") return true;
        return false;
    }, 3));
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return !menu || !menu->isVisible(); }, 3));
}

}  // namespace
