#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>

#include "Pictures.h"
#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "X11Windows.h"

// The built program in a desktop with a tray: Xvfb, openbox and trayer as the XEmbed tray host,
// no session bus (so Qt cannot pick a StatusNotifierItem host of the machine), and its own data
// and configuration folders.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using X11Windows::activeWindow;
using X11Windows::Frame;
using X11Windows::frameOf;
using X11Windows::managedWindowsOf;
using X11Windows::waitUntil;

// The window's WM_CLASS: its instance and class names.
std::vector<std::string> wmClass(const X11TestDisplay& d, xcb_window_t w) {
    xcb_connection_t* c = d.conn();
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    std::vector<std::string> out;
    if (r) {
        const std::string both(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        for (std::size_t at = 0; at < both.size();) {
            const std::size_t end = std::min(both.find('\0', at), both.size());
            out.push_back(both.substr(at, end - at));
            at = end + 1;
        }
    }
    std::free(r);
    return out;
}

bool hasClass(const X11TestDisplay& d, xcb_window_t w, std::string_view name) {
    const std::vector<std::string> names = wmClass(d, w);
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool viewable(const X11TestDisplay& d, xcb_window_t w) {
    xcb_connection_t* c = d.conn();
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return shown;
}

// Every window under `parent`, depth first.
void collect(const X11TestDisplay& d, xcb_window_t parent, std::vector<xcb_window_t>& out) {
    xcb_connection_t* c = d.conn();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n; ++i) {
        out.push_back(children[i]);
        collect(d, children[i], out);
    }
    std::free(tree);
}

// The program's icon, once trayer has embedded it: a viewable window of ours inside trayer's.
std::optional<Frame> dockedIcon(const X11TestDisplay& d) {
    std::vector<xcb_window_t> all;
    collect(d, d.root(), all);
    for (xcb_window_t top : all) {
        if (!hasClass(d, top, "trayer")) continue;
        std::vector<xcb_window_t> inside;
        collect(d, top, inside);
        for (xcb_window_t w : inside)
            if (hasClass(d, w, "mewbarrow") && viewable(d, w)) return frameOf(d, w);
    }
    return std::nullopt;
}

// A viewable top-level window 330 pixels wide: the panel.
std::optional<Frame> openPanel(const X11TestDisplay& d) {
    std::vector<xcb_window_t> all;
    xcb_connection_t* c = d.conn();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, d.root()), nullptr);
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) all.push_back(children[i]);
    std::free(tree);
    for (xcb_window_t w : all) {
        if (!viewable(d, w)) continue;
        const auto f = frameOf(d, w);
        if (f && f->width == 330 && hasClass(d, w, "mewbarrow")) return f;
    }
    return std::nullopt;
}

// Asks the window manager to close the window, as its close button would.
void closeWindow(const X11TestDisplay& d, xcb_window_t w) {
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = d.atom("_NET_CLOSE_WINDOW");
    m.data.data32[1] = 2;
    xcb_send_event(d.conn(), 0, d.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(d.conn());
}

class TrayX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(display.error(), "");
        char pattern[] = "/tmp/mewbarrow-tray-XXXXXX";
        home = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    void startTray() {
        trayer = display.start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                "24", "--SetDockType", "true", "--SetPartialStrut", "true", "--expand", "false"});
        ASSERT_GT(trayer, 0);
    }

    void click(const Frame& f, int button = 1) {
        display.run({"xdotool", "mousemove", std::to_string(f.x + f.width / 2), std::to_string(f.y + f.height / 2),
                     "click", std::to_string(button)});
    }

    X11TestDisplay display{X11TestDisplay::Options{.windowManager = true}};
    fs::path home;
    int trayer = -1;
};

TEST_F(TrayX11Test, IconPanelMenuWindowAndSecondLaunch) {
    startTray();
    Program program({"--autostart"}, home, display.display());
    ASSERT_GT(program.pid, 0);
    // The world's start builds the cat's mesh first: many seconds in a sanitized build under load.
    std::optional<Frame> icon;
    ASSERT_TRUE(waitUntil([&] { return (icon = dockedIcon(display)).has_value(); }, 180s)) << "the icon never docked";
    EXPECT_GE(icon->width, 16);

    // A click opens the panel under the icon.
    click(*icon);
    std::optional<Frame> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = openPanel(display)).has_value(); }, 60s));
    EXPECT_GT(panel->y, icon->y);
    std::this_thread::sleep_for(500ms);  // painted
    const QImage shot = display.screenshot().copy(panel->x - 8, panel->y - 8, panel->width + 16, panel->height + 16)
                            .convertToFormat(QImage::Format_RGBA8888);
    Pictures::write("tray-panel.png", shot.width(), shot.height(), shot.constBits(), false);

    // A second click closes it, and the same click does not open it again.
    click(*icon);
    ASSERT_TRUE(waitUntil([&] { return !openPanel(display); }, 30s));
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(openPanel(display));
    click(*icon);
    EXPECT_TRUE(waitUntil([&] { return openPanel(display).has_value(); }, 30s));
    display.run({"xdotool", "key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return !openPanel(display); }, 30s));

    // Right click: the status menu; its first item opens the main window, in front.
    std::this_thread::sleep_for(500ms);
    click(*icon, 3);
    std::this_thread::sleep_for(1s);
    display.run({"xdotool", "key", "Down", "Return"});
    std::vector<xcb_window_t> ours;
    ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 60s));
    EXPECT_TRUE(waitUntil([&] { return activeWindow(display) == ours.front(); }, 30s));

    // Closing it leaves the program running with no window the manager lists.
    closeWindow(display, ours.front());
    EXPECT_TRUE(waitUntil([&] { return managedWindowsOf(display, program.pid).empty(); }, 30s));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program.running());

    // A second launch brings the window back and ends at once.
    {
        Program second({}, home, display.display());
        EXPECT_EQ(second.waitExit(60s), 0);
        ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 60s));
        closeWindow(display, ours.front());
        ASSERT_TRUE(waitUntil([&] { return managedWindowsOf(display, program.pid).empty(); }, 30s));
    }
    // A login start finds it running and leaves it be.
    {
        Program second({"--autostart"}, home, display.display());
        EXPECT_EQ(second.waitExit(60s), 0);
        std::this_thread::sleep_for(2s);
        EXPECT_TRUE(managedWindowsOf(display, program.pid).empty());
    }

    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(60s), 0);
    EXPECT_TRUE(fs::exists(home / "Mewbarrow" / "save.json"));
}

// A cat in the save: its face is drawn after the icon is shown, and the paw stands in meanwhile,
// so Qt never shows an item without an icon.
TEST_F(TrayX11Test, TheIconIsNeverShownEmpty) {
    startTray();
    const fs::path log = home / "stderr.txt";
    Program program({"--profile", "demo", "--demo", "40"}, home, display.display(), log);
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(waitUntil([&] { return dockedIcon(display).has_value(); }, 180s)) << "the icon never docked";
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(60s), 0);
    std::ifstream in(log);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err.find("No Icon set"), std::string::npos) << err;
}

// Without a tray the window is the only way in: it opens at launch, except at login.
TEST_F(TrayX11Test, WithoutATrayTheWindowOpensAtLaunch) {
    {
        Program program({}, home, display.display());
        ASSERT_GT(program.pid, 0);
        std::vector<xcb_window_t> ours;
        ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 180s));
        ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
        EXPECT_EQ(program.waitExit(60s), 0);
    }
    {
        Program program({"--autostart"}, home, display.display());
        ASSERT_GT(program.pid, 0);
        ASSERT_TRUE(waitForFile(home / "Mewbarrow" / "instance.sock", 180s));
        // The launch runs once the event loop does; the overlay shows by then.
        std::this_thread::sleep_for(5s);
        EXPECT_TRUE(managedWindowsOf(display, program.pid).empty());
        ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
        EXPECT_EQ(program.waitExit(60s), 0);
    }
}

}  // namespace

namespace {

// The share of pixels that differ between two shots of the same size.
double differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return double(count) / double(a.width() * a.height());
}

// Without a tray the window is the way in: its shortcuts work while it has focus, closing it
// leaves the cat, and the next launch brings it back on the page it showed.
TEST_F(TrayX11Test, WindowShortcutsWithoutATray) {
    Program program({}, home, display.display());
    ASSERT_GT(program.pid, 0);
    std::vector<xcb_window_t> ours;
    ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 180s));
    ASSERT_TRUE(waitUntil([&] { return activeWindow(display) == ours.front(); }, 30s));
    auto shot = [&] {
        const std::optional<Frame> f = frameOf(display, ours.front());
        return f ? display.screenshot().copy(f->x, f->y, f->width, f->height) : QImage();
    };
    std::this_thread::sleep_for(1s);  // painted
    const QImage homePage = shot();
    ASSERT_FALSE(homePage.isNull());

    display.run({"xdotool", "key", "ctrl+2"});
    QImage foodPage;
    EXPECT_TRUE(waitUntil([&] { return differing(foodPage = shot(), homePage) > 0.02; }, 30s)) << "Ctrl+2 changed nothing";
    std::this_thread::sleep_for(500ms);
    foodPage = shot();

    display.run({"xdotool", "key", "ctrl+w"});
    EXPECT_TRUE(waitUntil([&] { return managedWindowsOf(display, program.pid).empty(); }, 30s));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program.running());

    {
        Program second({}, home, display.display());
        EXPECT_EQ(second.waitExit(60s), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 60s));
    std::this_thread::sleep_for(1s);
    const QImage reopened = shot();
    const QImage picture = reopened.convertToFormat(QImage::Format_RGBA8888);
    Pictures::write("window-x11.png", picture.width(), picture.height(), picture.constBits(), false);
    // The food page again: only focus marks may differ.
    EXPECT_LT(differing(reopened, foodPage), 0.02);

    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(60s), 0);
}

}  // namespace
