/*
 * Checks the X11 geometry helpers and the session setup without a server. It covers converting
 * root pixels to server bounds, to y-up frames and back; cutting panel struts out of monitors;
 * growing client rectangles by frame extents; deriving the scale from Xft.dpi; and reading the
 * display name and environment before Qt starts. Table-driven cases print their names on failure.
 * EnvScope restores every variable it was given, so the session tests leave the environment as
 * they found it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/x11/X11Geometry.h"
#include "platform/x11/X11Session.h"

using namespace platform;

namespace {

TEST(X11Geometry, ConvertsPixelsToPoints) {
    struct Case {
        const char* name;
        PixelMapping mapping;
        Rect pixels;
        Rect server, frame;
        Point pointerIn, pointerOut;
    };
    // Scale 2 at the origin: frame y is (800 - (100 + 400)) / 2 = 150, and pointer row 100 becomes
    // (800 - 100) / 2 = 350. With the primary on the right, x loses 1920 and y is flipped against
    // its 1024 height, so the pointer at (10, 1223) becomes (-1910, -199).
    const Case cases[] = {
        {"primary at the origin", {{0, 0, 1280, 800}, 1}, {100, 100, 600, 400},
         {100, 100, 600, 400}, {100, 300, 600, 400}, {100, 100}, {100, 700}},
        {"primary at the origin, scale 2", {{0, 0, 1280, 800}, 2}, {100, 100, 600, 400},
         {50, 50, 300, 200}, {50, 150, 300, 200}, {100, 100}, {50, 350}},
        // Primary on the right at (1920, 0); a second monitor at (0, 200) to its left.
        {"window on the primary", {{1920, 0, 1280, 1024}, 1}, {2000, 100, 600, 400},
         {80, 100, 600, 400}, {80, 524, 600, 400}, {1920, 1024}, {0, 0}},
        {"window on the left monitor", {{1920, 0, 1280, 1024}, 1}, {0, 200, 800, 600},
         {-1920, 200, 800, 600}, {-1920, 224, 800, 600}, {10, 1223}, {-1910, -199}},
        {"left monitor, scale 2", {{1920, 0, 1280, 1024}, 2}, {0, 200, 800, 600},
         {-960, 100, 400, 300}, {-960, 112, 400, 300}, {10, 1224}, {-955, -100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(X11Geometry::serverBounds(c.pixels, c.mapping), c.server) << c.name;
        EXPECT_EQ(X11Geometry::frame(c.pixels, c.mapping), c.frame) << c.name;
        // Pixels must invert frame exactly, so each case also checks the round trip.
        EXPECT_EQ(X11Geometry::pixels(c.frame, c.mapping), c.pixels) << c.name;
        EXPECT_EQ(X11Geometry::point(c.pointerIn.x, c.pointerIn.y, c.mapping), c.pointerOut) << c.name;
    }
}

TEST(X11Geometry, StrutsAreCutFromTheMonitorsTheyOverlap) {
    // Monitor A 1920x1080 at the origin, monitor B 1280x800 to its right: the root is 3200x1080.
    const Rect a{0, 0, 1920, 1080}, b{1920, 0, 1280, 800};
    const double rootW = 3200, rootH = 1080;
    // Parses the raw property values against the root size, then cuts the reserved rectangles from
    // one monitor.
    auto cut = [&](std::vector<std::uint32_t> values, const Rect& monitor) {
        const auto s = X11Geometry::strut(values.data(), values.size(), rootW, rootH);
        return X11Geometry::visibleArea(monitor, X11Geometry::reserved(*s, rootW, rootH));
    };
    // A 40 px bottom panel on the shorter monitor counts from the root's bottom: 280 + 40.
    const std::vector<std::uint32_t> bottomOnB{0, 0, 0, 320, 0, 0, 0, 0, 0, 0, 1920, 3199};
    EXPECT_EQ(cut(bottomOnB, b), (Rect{1920, 0, 1280, 760}));
    EXPECT_EQ(cut(bottomOnB, a), a);
    // Left is 50 px over rows 0 to 1079, so A loses its first 50 columns; B starts at x 1920 and
    // is untouched.
    const std::vector<std::uint32_t> leftOnA{50, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(cut(leftOnA, a), (Rect{50, 0, 1870, 1080}));
    EXPECT_EQ(cut(leftOnA, b), b);
    const std::vector<std::uint32_t> topOnA{0, 0, 30, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
    EXPECT_EQ(cut(topOnA, a), (Rect{0, 30, 1920, 1050}));
    EXPECT_EQ(cut(topOnA, b), b);  // its range misses B
    // The old four-value strut reserves the whole edge.
    EXPECT_EQ(cut({0, 100, 0, 0}, b), (Rect{1920, 0, 1180, 800}));
    // A reversed range reserves nothing; a strut swallowing the monitor is ignored.
    EXPECT_EQ(cut({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 3199, 1920}, b), b);
    EXPECT_EQ(cut({0, 0, 0, 1080, 0, 0, 0, 0, 0, 0, 0, 3199}, a), a);
    // Three values are too few for a strut, so nothing is returned.
    EXPECT_FALSE(X11Geometry::strut(bottomOnB.data(), 3, rootW, rootH));
}

TEST(X11Geometry, WindowFrameAddsDecorationsAndDropsShadows) {
    const Rect client{100, 130, 600, 400};
    const std::vector<std::uint32_t> frame{1, 1, 30, 1};
    const std::vector<std::uint32_t> shadow{20, 20, 20, 20};
    const std::vector<std::uint32_t> huge{400, 400, 400, 400};
    const std::vector<std::uint32_t> shortList{1, 2};
    EXPECT_EQ(X11Geometry::windowFrame(client, nullptr, nullptr), client);
    // Extents run left, right, top, bottom: x moves 1 left, y moves 30 up, width gains 1 + 1 and
    // height gains 30 + 1.
    EXPECT_EQ(X11Geometry::windowFrame(client, &frame, nullptr), (Rect{99, 100, 602, 431}));
    // Shadow extents shrink the rectangle instead: 20 off each side turns 600 x 400 into 560 x
    // 360.
    EXPECT_EQ(X11Geometry::windowFrame(client, nullptr, &shadow), (Rect{120, 150, 560, 360}));
    // 400 per side would leave a negative size, so the list is ignored.
    EXPECT_EQ(X11Geometry::windowFrame(client, nullptr, &huge), client);
    // A list shorter than four values is ignored.
    EXPECT_EQ(X11Geometry::windowFrame(client, &shortList, nullptr), client);
}

TEST(X11Geometry, ScaleFromXftDpi) {
    // The scale is the dpi over 96, so 192 gives 2 and 144 gives 1.5, wherever the Xft.dpi line
    // sits among other resources.
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("Xft.antialias:\t1\nXft.dpi:\t192\n")), 2);
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("Xft.dpi: 144")), 1.5);
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("Xft.dpi:\t72\n")), 1);     // never below 1
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("Xft.dpi:\t960\n")), 4);    // never above 4
    // A value that is not a number falls back to 1, and so does a wildcard resource in the next
    // case.
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("Xft.dpi:\tlots\n")), 1);
    EXPECT_EQ(X11Geometry::scaleFromDpi(X11Geometry::xftDpi("*.dpi: 192\nXcursor.size: 24")), 1);
    EXPECT_EQ(X11Geometry::scaleFromDpi(std::nullopt), 1);
}

// Environment changes stay inside one test.
class EnvScope {
public:
    // The member is filled by the move before the loop reads it, hence this->names rather than the
    // moved-from parameter.
    explicit EnvScope(std::vector<std::string> names) : names(std::move(names)) {
        for (const auto& n : this->names) {
            const char* v = std::getenv(n.c_str());
            // An unset variable is saved as nullopt, so the destructor unsets it rather than
            // setting it to an empty value.
            saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvScope() {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (saved[i])
                setenv(names[i].c_str(), saved[i]->c_str(), 1);
            else
                unsetenv(names[i].c_str());
        }
    }

private:
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> saved;
};

TEST(X11Session, PreparesQtOrSaysWhyNot) {
    EnvScope env({"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM", "QT_ENABLE_HIGHDPI_SCALING"});
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("QT_QPA_PLATFORM");
    std::ostringstream err;
    // Without DISPLAY, prepare refuses, names the variable in its message and sets no Qt variable.
    EXPECT_FALSE(X11Session::prepare(err));
    EXPECT_NE(err.str().find("DISPLAY"), std::string::npos);
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);

    setenv("DISPLAY", ":77", 1);
    err.str("");
    EXPECT_TRUE(X11Session::prepare(err));
    EXPECT_EQ(err.str(), "");
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
    EXPECT_STREQ(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), "0");
    EXPECT_FALSE(X11Session::isWayland());

    setenv("XDG_SESSION_TYPE", "wayland", 1);
    // A Wayland session is allowed but warned about in exactly one line. err was empty before this
    // call, so only this call's output is counted.
    EXPECT_TRUE(X11Session::prepare(err));
    EXPECT_TRUE(X11Session::isWayland());
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    unsetenv("XDG_SESSION_TYPE");
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(X11Session::isWayland());
}

TEST(X11Session, TheDisplayIsTheCommandLinesOrTheEnvironments) {
    EnvScope env({"DISPLAY"});
    setenv("DISPLAY", ":5", 1);
    struct Case {
        std::vector<std::string> args;
        const char* name;
    };
    // A -display or --display value wins over the environment; a flag left without a value falls
    // back to DISPLAY.
    for (const Case& c : {Case{{}, ":5"}, Case{{"-display", ":7"}, ":7"}, Case{{"--profile", "x", "--display", "h:2"}, "h:2"},
                          Case{{"-display"}, ":5"}}) {
        std::vector<std::string> args{"mewbarrow"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // argv points into args, so args must outlive the call. No terminating null is added,
        // because the count is passed.
        for (std::string& a : args) argv.push_back(a.data());
        EXPECT_EQ(X11Session::displayName(static_cast<int>(argv.size()), argv.data()), c.name);
    }
    unsetenv("DISPLAY");
    char program[] = "mewbarrow";
    char* only[] = {program};
    EXPECT_EQ(X11Session::displayName(1, only), "");
}

} // namespace
