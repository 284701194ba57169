/*
 * Checks the window list and the per-window lookups that desktop builds from the X server. It
 * covers front-to-back order, bounds that include openbox's frame but drop GTK client shadows, the
 * layer chosen by window type and state, and which windows are left out. In ManagedX11Test
 * createWindow already waits until each window is framed. The BareX11Test case has no window
 * manager and expects popups, unmapped windows and the program's own windows to be excluded. Most
 * steps change the server through X11TestDisplay or xdotool and then poll with waitFor.
 */
#include "X11Fixture.h"

#include <algorithm>
#include <cstdlib>

using platform::RawWindow;

namespace {

// Maps a missing list to an empty vector and a window without an id to 0, so results compare
// directly against expected id lists.
std::vector<std::uint32_t> ids(const std::optional<std::vector<RawWindow>>& list) {
    std::vector<std::uint32_t> out;
    if (list)
        for (const RawWindow& w : *list) out.push_back(w.id.value_or(0));
    return out;
}

// The returned pointer points into list and is valid only while that optional lives.
const RawWindow* find(const std::optional<std::vector<RawWindow>>& list, xcb_window_t id) {
    if (!list) return nullptr;
    const auto it = std::find_if(list->begin(), list->end(), [id](const RawWindow& w) { return w.id == id; });
    return it == list->end() ? nullptr : &*it;
}

// The client's top-left in root pixels.
Point clientOrigin(X11TestDisplay& d, xcb_window_t w) {
    // Translating the client's own (0,0) into root coordinates shows where the client area sits
    // inside openbox's frame.
    xcb_translate_coordinates_reply_t* r =
        xcb_translate_coordinates_reply(d.conn(), xcb_translate_coordinates(d.conn(), w, d.root(), 0, 0), nullptr);
    const Point p{double(r->dst_x), double(r->dst_y)};
    std::free(r);
    return p;
}

TEST_F(ManagedX11Test, WindowsComeFrontToBackAndFollowRaising) {
    // back is created first; each createWindow waits until its window is framed, so front ends up
    // stacked above it.
    const xcb_window_t back = display->createWindow({});
    X11TestDisplay::WindowSpec second;
    second.x = 300;
    second.wmClass = "Other";
    second.pid = 99;
    const xcb_window_t front = display->createWindow(second);
    ASSERT_TRUE(X11TestDisplay::waitFor(
        [&] { return ids(desktop->windowList()) == std::vector<std::uint32_t>{front, back}; }));
    const auto list = desktop->windowList();
    // owner comes from the class half of WM_CLASS and pid from _NET_WM_PID, both set by
    // createWindow.
    EXPECT_EQ((*list)[0].owner, "Other");
    EXPECT_EQ((*list)[0].pid, 99);
    EXPECT_EQ((*list)[0].layer, 0);
    EXPECT_FALSE((*list)[0].alpha);
    EXPECT_EQ((*list)[1].owner, "MewTest");

    // Raising back with xdotool must flip the order to back, front.
    ASSERT_EQ(display->run({"xdotool", "windowraise", std::to_string(back)}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor(
        [&] { return ids(desktop->windowList()) == std::vector<std::uint32_t>{back, front}; }));
}

TEST_F(ManagedX11Test, BoundsIncludeTheTitleBarButNotClientShadows) {
    const xcb_window_t plain = display->createWindow({});
    X11TestDisplay::WindowSpec shadowed;
    shadowed.x = 700;
    shadowed.y = 200;
    shadowed.width = 400;
    shadowed.height = 300;
    // GTK frame extents of 20 on each side mark shadow inside the client area that the bounds must
    // leave out.
    shadowed.gtkFrameExtents = {20, 20, 20, 20};
    const xcb_window_t csd = display->createWindow(shadowed);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return ids(desktop->windowList()).size() == 2; }));
    const auto list = desktop->windowList();

    for (const xcb_window_t w : {plain, csd}) {
        const auto extents = display->cardinals(w, "_NET_FRAME_EXTENTS");
        ASSERT_TRUE(extents && extents->size() == 4);
        const double l = (*extents)[0], r = (*extents)[1], t = (*extents)[2], b = (*extents)[3];
        const Point origin = clientOrigin(*display, w);
        const double shadow = w == csd ? 20 : 0;
        const double width = w == csd ? 400 : 600, height = w == csd ? 300 : 400;
        const RawWindow* raw = find(list, w);
        ASSERT_NE(raw, nullptr);
        // Expected frame: client origin minus openbox's left/top extents, plus the client shadow.
        // For csd the width is 400 + l + r - 40, shadow trimmed on both sides; plain has no shadow
        // and keeps 600 + l + r.
        EXPECT_EQ(raw->serverBounds, (Rect{origin.x - l + shadow, origin.y - t + shadow, width + l + r - 2 * shadow,
                                            height + t + b - 2 * shadow}));
        if (w == plain) {
            EXPECT_GT(t, 0);  // openbox draws a title bar
        }
    }
}

TEST_F(ManagedX11Test, TypesAndStatesDecideTheLayer) {
    X11TestDisplay::WindowSpec dialog;
    dialog.type = "_NET_WM_WINDOW_TYPE_DIALOG";
    const xcb_window_t d = display->createWindow(dialog);
    X11TestDisplay::WindowSpec utility;
    utility.type = "_NET_WM_WINDOW_TYPE_UTILITY";
    const xcb_window_t u = display->createWindow(utility);
    const xcb_window_t plain = display->createWindow({});
    // Dialog and utility types are set at creation, but the above state arrives as a request, so
    // the test polls until plain reaches layer 1. Dialogs stay in layer 0 and utilities go to 1.
    display->requestState(plain, "_NET_WM_STATE_ABOVE", true);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] {
        const auto list = desktop->windowList();
        return find(list, plain) && find(list, plain)->layer == 1;
    }));
    const auto list = desktop->windowList();
    ASSERT_TRUE(find(list, d) && find(list, u));
    EXPECT_EQ(find(list, d)->layer, 0);
    EXPECT_EQ(find(list, u)->layer, 1);
}

TEST_F(ManagedX11Test, MinimisedAndOtherDesktopWindowsLeaveTheList) {
    const xcb_window_t a = display->createWindow({});
    const xcb_window_t b = display->createWindow({});
    const xcb_window_t c = display->createWindow({});
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return ids(desktop->windowList()).size() == 3; }));
    // a is minimised and b moved to desktop 1 while desktop 0 is shown, so only c should remain in
    // the list.
    ASSERT_EQ(display->run({"xdotool", "windowminimize", std::to_string(a)}), 0);
    ASSERT_EQ(display->run({"xdotool", "set_desktop_for_window", std::to_string(b), "1"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return ids(desktop->windowList()) == std::vector<std::uint32_t>{c}; }));
    // A window on every desktop stays.
    ASSERT_EQ(display->run({"xdotool", "set_desktop_for_window", std::to_string(c), "-1"}), 0);
    // After switching to desktop 1, b is on the shown desktop and c is on all desktops, so both
    // must be listed.
    ASSERT_EQ(display->run({"xdotool", "set_desktop", "1"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] {
        const auto now = ids(desktop->windowList());
        return std::find(now.begin(), now.end(), b) != now.end() && std::find(now.begin(), now.end(), c) != now.end();
    }));
}

TEST_F(ManagedX11Test, LiveLookAtAWindowThatGoes) {
    const xcb_window_t w = display->createWindow({});
    // windowInfo must report the window on screen and windowList must contain it before the two
    // bounds are compared.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        const auto i = desktop->windowInfo(w);
        return i && i->onScreen == true && find(desktop->windowList(), w);
    })) << (display->run({"sh","-c","(ps -ef | grep -E 'openbox|Xvfb'; xprop -root; xprop -id " + std::to_string(w) + "; xwininfo -tree -root) > /tmp/lldbg 2>&1"}), "");
    EXPECT_EQ(desktop->windowInfo(w)->serverBounds, find(desktop->windowList(), w)->serverBounds);

    // An unmapped window still has info, with onScreen false; only destroying it makes windowInfo
    // empty.
    display->unmap(w);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] {
        const auto i = desktop->windowInfo(w);
        return i && i->onScreen == false;
    }));
    display->destroy(w);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return !desktop->windowInfo(w); }));
    // The list query must still succeed after the window is gone.
    EXPECT_TRUE(desktop->windowList());
    EXPECT_FALSE(desktop->windowInfo(0x7FFFFFF));  // never existed
}

TEST_F(BareX11Test, WithoutAWindowManagerTheRootsChildrenAreListed) {
    const xcb_window_t back = display->createWindow({});
    X11TestDisplay::WindowSpec frontSpec;
    frontSpec.x = 500;
    frontSpec.pid = std::nullopt;  // no _NET_WM_PID: the server knows the process
    const xcb_window_t front = display->createWindow(frontSpec);
    X11TestDisplay::WindowSpec popup;
    popup.overrideRedirect = true;
    display->createWindow(popup);
    X11TestDisplay::WindowSpec hidden;
    hidden.map = false;
    display->createWindow(hidden);
    const xcb_window_t own = display->createWindow({});
    desktop->addOwnWindow(own);
    // A GetInputFocus round trip makes the server finish all earlier requests. Without a window
    // manager, createWindow returns without waiting.
    free(xcb_get_input_focus_reply(display->conn(), xcb_get_input_focus(display->conn()), nullptr));

    const auto list = desktop->windowList();
    // front is higher in the stacking order, so it comes first. The override-redirect popup, the
    // unmapped window and the window passed to addOwnWindow are all absent.
    ASSERT_EQ(ids(list), (std::vector<std::uint32_t>{front, back}));
    // serverBounds stays in X pixel coordinates with y counted from the top, matching the spec's x
    // 500, y 100, 600x400.
    EXPECT_EQ((*list)[0].serverBounds, (Rect{500, 100, 600, 400}));
    EXPECT_EQ((*list)[0].pid, static_cast<std::int32_t>(getpid()));  // the test itself made it
    // back keeps WindowSpec's default _NET_WM_PID of 4321.
    EXPECT_EQ((*list)[1].pid, 4321);
    EXPECT_EQ((*list)[0].layer, 0);
}

} // namespace
