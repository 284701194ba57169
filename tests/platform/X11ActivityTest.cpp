/*
 * Tests X11Activity on a test X display: key counting, idle time, the front application and its
 * id, the reduce-motion setting read from an XSETTINGS manager, and the kernel-backed facts. The
 * fixtures provide a display, a desktop object and settle(), which the tests call repeatedly while
 * waiting. Input comes from xdotool, and window properties and selections are written directly
 * through xcb.
 */
#include "X11Fixture.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/X11Activity.h"

using platform::FrontApp;
using platform::X11Activity;

namespace {

// Calls settle for the whole period, because the predicate never holds and waitFor runs until the
// time is up.
void settleFor(const std::function<void()>& settle, double seconds) {
    X11TestDisplay::waitFor([&] {
        settle();
        return false;
    }, seconds);
}

TEST_F(BareX11Test, EachKeyPressCountsOnce) {
    settle();
    const auto before = desktop->keyDownCount();
    ASSERT_TRUE(before);
    ASSERT_EQ(display->run({"xdotool", "key", "a", "b", "c"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return *desktop->keyDownCount() - *before >= 3; }));
    // Keeps settling after three presses arrive, so late duplicate counts would show.
    settleFor([&] { settle(); }, 0.3);
    EXPECT_EQ(*desktop->keyDownCount() - *before, 3u);  // 6 would mean the keyboard and its master both counted
}

TEST_F(BareX11Test, IdleSecondsFollowInput) {
    ASSERT_EQ(display->run({"xdotool", "mousemove", "10", "10"}), 0);
    // Two idle seconds after a move should read at least 1.5.
    settleFor([&] { settle(); }, 2);
    const auto idle = desktop->idleSeconds();
    ASSERT_TRUE(idle);
    EXPECT_GE(*idle, 1.5);
    ASSERT_EQ(display->run({"xdotool", "mousemove", "200", "200"}), 0);
    EXPECT_LT(*desktop->idleSeconds(), 0.5);
}

struct FrontRecorder : platform::Listener {
    std::vector<std::optional<FrontApp>> seen;
    void frontAppChanged(const std::optional<FrontApp>& app) override { seen.push_back(app); }
};

void setText(X11TestDisplay& d, xcb_window_t w, const std::string& property, const std::string& type,
             const std::string& value) {
    // Replaces the property with the string as 8-bit data of the given type, then flushes so the
    // server sees it at once.
    xcb_change_property(d.conn(), XCB_PROP_MODE_REPLACE, w, d.atom(property), d.atom(type), 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
    xcb_flush(d.conn());
}

TEST_F(ManagedX11Test, ActivatingAWindowChangesTheFrontApplication) {
    FrontRecorder recorder;
    auto subscription = desktop->subscribe(recorder);
    X11TestDisplay::WindowSpec alpha;
    alpha.instance = "alpha";
    alpha.wmClass = "Alpha";
    alpha.pid = 4242;
    const xcb_window_t first = display->createWindow(alpha);
    X11TestDisplay::WindowSpec notes;
    notes.x = 500;
    notes.pid = 77;
    const xcb_window_t second = display->createWindow(notes);
    // Gives the second window a GTK application id; the id heard below is that string lowercased.
    setText(*display, second, "_GTK_APPLICATION_ID", "UTF8_STRING", "org.example.Notes");

    ASSERT_EQ(display->run({"xdotool", "windowactivate", "--sync", std::to_string(first)}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] {
        // Waits for the announcement naming alpha's pid, skipping any earlier ones.
        return !recorder.seen.empty() && recorder.seen.back() && recorder.seen.back()->pid == 4242;
    }));
    // Without an application id, the id joins instance and class with a dot, lowercased.
    EXPECT_EQ(recorder.seen.back()->appId, "alpha.alpha");
    EXPECT_EQ(desktop->frontApp()->appId, "alpha.alpha");
    const std::size_t heard = recorder.seen.size();

    ASSERT_EQ(display->run({"xdotool", "windowactivate", "--sync", std::to_string(second)}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return recorder.seen.size() > heard; }));
    ASSERT_TRUE(recorder.seen.back());
    EXPECT_EQ(recorder.seen.back()->appId, "org.example.notes");
    EXPECT_EQ(recorder.seen.back()->pid, 77);
}

TEST(X11ActivityIds, DesktopFileIdFirstThenClass) {
    using std::string;
    const string cls("Navigator\0firefox-esr\0", 22);
    // The first id wins over the second; when it is absent the second is used; an empty first with
    // no second falls back to WM_CLASS, whose NUL-separated instance and class are lowercased and
    // joined with a dot.
    EXPECT_EQ(X11Activity::appId(string("org.gnome.Nautilus"), string("org.kde.x"), cls), "org.gnome.nautilus");
    EXPECT_EQ(X11Activity::appId(std::nullopt, string("org.kde.dolphin"), cls), "org.kde.dolphin");
    EXPECT_EQ(X11Activity::appId(string(""), std::nullopt, cls), "navigator.firefox-esr");
    EXPECT_EQ(X11Activity::appId(std::nullopt, std::nullopt, string("xterm\0XTerm", 11)), "xterm.xterm");  // no final NUL
    EXPECT_EQ(X11Activity::appId(std::nullopt, std::nullopt, string("solo")), "solo");
    // An empty part is skipped, so only the class remains; two empty parts give an empty id.
    EXPECT_EQ(X11Activity::appId(std::nullopt, std::nullopt, string("\0Only\0", 6)), "only");
    EXPECT_EQ(X11Activity::appId(std::nullopt, std::nullopt, string("\0\0", 2)), "");
    EXPECT_EQ(X11Activity::appId(std::nullopt, std::nullopt, std::nullopt), "");
}

// An XSETTINGS blob, least significant byte first, with one integer setting.
std::vector<std::uint8_t> settingsBlob(const std::string& name, std::int32_t value) {
    // Byte 0 marks least significant byte first, followed by serial 1 and a count of one, each
    // four bytes.
    std::vector<std::uint8_t> b = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // byte order, serial 1, one setting
                                   0, 0, static_cast<std::uint8_t>(name.size()), 0};  // an integer; its name's length
    // The name is padded to a multiple of four; Gtk/EnableAnimations is 20 bytes and needs none.
    for (const char c : name) b.push_back(static_cast<std::uint8_t>(c));
    while (b.size() % 4) b.push_back(0);
    // The setting's last-change serial, 1, comes before its value.
    b.insert(b.end(), {1, 0, 0, 0});
    // The value's four bytes, least significant first.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return b;
}

TEST_F(BareX11Test, ReduceMotionFromTheSettingsManager) {
    const auto before = desktop->reduceMotion();
    ASSERT_TRUE(before);  // without a settings manager: GSettings or plainly false

    // Become the settings manager with animations off.
    xcb_connection_t* c = display->conn();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, display->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto blob = settingsBlob("Gtk/EnableAnimations", 0);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, display->atom("_XSETTINGS_SETTINGS"),
                        display->atom("_XSETTINGS_SETTINGS"), 8, static_cast<std::uint32_t>(blob.size()), blob.data());
    // Owning the _XSETTINGS_S0 selection makes this window the settings manager for screen 0.
    xcb_set_selection_owner(c, owner, display->atom("_XSETTINGS_S0"), XCB_CURRENT_TIME);
    xcb_flush(c);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return desktop->reduceMotion() == true; }));

    const auto on = settingsBlob("Gtk/EnableAnimations", 1);
    // Only the property changes here, not the owner, so the desktop must follow property updates.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, display->atom("_XSETTINGS_SETTINGS"),
                        display->atom("_XSETTINGS_SETTINGS"), 8, static_cast<std::uint32_t>(on.size()), on.data());
    xcb_flush(c);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return desktop->reduceMotion() == false; }));
}

TEST_F(BareX11Test, KernelFactsAnswer) {
    desktop->cpuLoad();
    settleFor([&] { settle(); }, 0.2);
    const auto load = desktop->cpuLoad();
    // When the load is known, it must be a fraction between 0 and 1.
    if (load) {
        EXPECT_GE(*load, 0);
        EXPECT_LE(*load, 1);
    }
    desktop->onBattery();  // any answer: this machine's supplies are unknown here
    desktop->audio();      // never blocks, whether or not a sound server runs
}

}  // namespace
