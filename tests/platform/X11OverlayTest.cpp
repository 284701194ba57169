/*
 * Checks what the overlay panel shows and what input it takes on a private X server, using
 * screenshots and injected input. start builds the server, optionally merges X resources, prepares
 * Qt and opens a second xcb connection that owns the test's coloured windows and reads their
 * button presses. makePanel creates the panel with a Recorder as its input, and showSquare commits
 * one sprite. The tests compare sampled pixels with and without a compositing manager, route
 * clicks between the panel and the window beneath, map pixels to points at scale 2, and feed Qt
 * drag-and-drop events straight to the panel's widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Pictures.h"
#include "X11TestDisplay.h"
#include "platform/x11/X11Overlay.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"

using namespace platform;

namespace {

// Records each input call in order with its point. Drops keep their path lists, and canDrop
// decides whether a drag is accepted.
struct Recorder : OverlayInput {
    std::vector<std::string> calls;
    std::vector<Point> points;
    std::vector<std::vector<std::string>> drops;
    bool canDrop = true;
    void note(const char* what, Point p) {
        calls.push_back(what);
        points.push_back(p);
    }
    void overlayMouseDown(Point p) override { note("down", p); }
    void overlayMouseDragged(Point p) override { note("dragged", p); }
    void overlayMouseUp(Point p) override { note("up", p); }
    void overlayRightClick(Point p) override { note("right", p); }
    void overlayScroll(Point p, double) override { note("scroll", p); }
    bool overlayCanDrop(Point) override { return canDrop; }
    bool overlayDrop(const std::vector<std::string>& paths, Point) override {
        drops.push_back(paths);
        return true;
    }
    bool has(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
};

struct Rgb {
    int r, g, b;
};

// A panel over a plain coloured window, on a private X server with the real desktop layer.
class OverlayX11Test : public ::testing::Test {
protected:
    void start(bool windowManager, const std::string& resources = "") {
        display = std::make_unique<X11TestDisplay>(X11TestDisplay::Options{windowManager});
        ASSERT_EQ(display->error(), "");
        if (!resources.empty()) {
            // Resources are merged before the platform is created, so they are already in place
            // when it starts.
            ASSERT_EQ(display->run({"xrdb", "-merge"}, resources), 0);
        }
        ASSERT_TRUE(X11Session::prepare(std::cerr));
        app = std::make_unique<QApplication>(argc, argv);
        desktop = X11Platform::create();
        ASSERT_TRUE(desktop);
        // A separate connection keeps the test's own windows and their events apart from the
        // platform's.
        c = xcb_connect(display->display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(c));
    }

    void TearDown() override {
        surface.reset();
        panel = nullptr;
        desktop.reset();
        app.reset();
        // c is null if start stopped before connecting, or after a loop pass cleared it, so it is
        // disconnected only once.
        if (c) xcb_disconnect(c);
        display.reset();
    }

    // A window of one colour at (x, y) in root pixels that records the presses it receives.
    xcb_window_t colouredWindow(QRect r, std::uint32_t rgb) {
        const xcb_window_t w = xcb_generate_id(c);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Values follow the mask bits in ascending order, back pixel before event mask, as the X
        // protocol requires.
        const std::uint32_t values[] = {rgb, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(c, w);
        xcb_flush(c);
        return w;
    }

    int pressesOn(xcb_window_t w) {
        xcb_flush(c);
        // The round trip makes sure every press the server has sent is queued before the drain.
        xcb_aux_sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit marks events sent by other clients, so it is masked off before the type
            // is compared.
            if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS &&
                reinterpret_cast<xcb_button_press_event_t*>(e)->event == w)
                ++presses;
            std::free(e);
        }
        return presses;
    }
    // Frees the reply of a cheap request; waiting for that reply is the point.
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    void makePanel() {
        surface = desktop->makeOverlay(0, 4);
        ASSERT_TRUE(surface);
        panel = static_cast<X11Overlay*>(surface.get());
        surface->setInput(&input);
        surface->show();
        settle();
    }

    // One sprite: a square of `colour` (premultiplied alpha as given) at global points.
    void showSquare(Rect frame, QColor colour) {
        auto image = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32_Premultiplied);
        image->fill(colour);
        LayerTable table;
        table[1] = {image, frame, 0, 1, 20, 1};
        surface->commit(table, {frame});
        settle();
    }

    void settle(double seconds = 0.2) {
        X11TestDisplay::waitFor([] { return false; }, seconds);
    }

    QImage screenshot() { return display->screenshot(); }

    static Rgb at(const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return {qRed(p), qGreen(p), qBlue(p)};
    }

    static bool near(Rgb a, Rgb b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // Waits until the screen shows `expected` at a pixel.
    bool shows(int x, int y, Rgb expected, double seconds = 3) {
        // Takes a fresh screenshot on each poll until the pixel is within tolerance or the time
        // runs out.
        return X11TestDisplay::waitFor([&] { return near(at(screenshot(), x, y), expected); }, seconds);
    }

    void savePicture(const char* name) {
        // Converted to RGBA8888 so that constBits gives Pictures::write bytes in RGBA order.
        const QImage shot = screenshot().convertToFormat(QImage::Format_RGBA8888);
        Pictures::write(name, shot.width(), shot.height(), shot.constBits(), false);
    }

    void startCompositor() { ASSERT_TRUE(display->startCompositor()); }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<X11Platform> desktop;
    std::unique_ptr<OverlaySurface> surface;
    X11Overlay* panel = nullptr;
    Recorder input;
    xcb_connection_t* c = nullptr;
    int presses = 0;
};

// The scene of both pictures: a blue window, and over it a red square at half alpha, its
// centre at root pixel (300, 300).
constexpr std::uint32_t blue = 0x0000ff;
const QRect testWindow{100, 100, 500, 400};
// In pixels its top is 800 - (450 + 100) = 250, so it covers 250 to 350 on both axes.
const Rect square{250, 450, 100, 100};  // points, y up, on the 800-pixel screen
const Rgb blueRgb{0, 0, 255};
const Rgb redRgb{255, 0, 0};
// Premultiplied red 128, plus blue weighted by (255 - 128) / 255: 255 * 127 / 255 = 127.
const Rgb blend{128, 0, 127};  // red at 128/255 over blue

TEST_F(OverlayX11Test, ShapedWithoutACompositorNeverBlack) {
    start(false);
    colouredWindow(testWindow, blue);
    makePanel();
    ASSERT_TRUE(panel->shapeMode());
    showSquare(square, QColor(255, 0, 0, 128));

    ASSERT_TRUE(shows(300, 300, redRgb));  // hard-edged and undarkened
    const QImage shot = screenshot();
    savePicture("overlay-shaped.png");
    // Samples every seventh pixel: pixels inside the square must be red, pixels inside the window
    // blue, and the rest are not checked.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) {
            const Rgb p = at(shot, x, y);
            const bool inSquare = x >= 250 && x < 350 && y >= 250 && y < 350;
            const bool inWindow = testWindow.contains(x, y);
            if (inSquare) {
                ASSERT_TRUE(near(p, redRgb)) << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
            } else if (inWindow) {
                ASSERT_TRUE(near(p, blueRgb)) << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
            }
        }

    // A compositing manager starts: the panel turns soft; it stops: hard again, never black.
    startCompositor();
    EXPECT_TRUE(shows(300, 300, blend, 2.5));
    EXPECT_FALSE(panel->shapeMode());
    display->stopCompositor();
    EXPECT_TRUE(shows(300, 300, redRgb, 2.5));
    EXPECT_TRUE(panel->shapeMode());
    // Points outside the square stay blue after the switch back, so nothing is left black.
    EXPECT_TRUE(shows(200, 200, blueRgb, 2.5));
    EXPECT_TRUE(near(at(screenshot(), 400, 400), blueRgb));
}

TEST_F(OverlayX11Test, CompositedBlendsOverTheWindow) {
    start(false);
    colouredWindow(testWindow, blue);
    startCompositor();
    makePanel();
    ASSERT_FALSE(panel->shapeMode());
    showSquare(square, QColor(255, 0, 0, 128));
    EXPECT_TRUE(shows(300, 300, blend));
    EXPECT_TRUE(near(at(screenshot(), 200, 200), blueRgb));
    savePicture("overlay-composited.png");
}

TEST_F(OverlayX11Test, ClicksPassThroughUntilThePanelTakesThem) {
    // Runs the same steps shaped and composited. Each pass starts a fresh server and tears it down
    // at the end.
    for (bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "composited" : "shaped");
        start(false);
        const xcb_window_t w = colouredWindow(testWindow, blue);
        if (composited) startCompositor();
        makePanel();
        showSquare(square, QColor(255, 0, 0, 255));

        ASSERT_EQ(display->run({"xdotool", "mousemove", "300", "300", "click", "1"}), 0);
        // Click-through is the default: the press reaches the window and the panel hears nothing.
        EXPECT_TRUE(X11TestDisplay::waitFor([&] { return pressesOn(w) == 1; }, 3));
        EXPECT_TRUE(input.calls.empty());

        surface->setClickThrough(false);
        settle();
        ASSERT_EQ(display->run({"xdotool", "mousemove", "300", "300", "click", "1"}), 0);
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return input.has("up"); }, 3));
        EXPECT_EQ(input.calls.front(), "down");
        // Pixel (300, 300) on the 800-pixel screen is point (300, 800 - 300 = 500).
        EXPECT_EQ(input.points.front(), (Point{300, 500}));
        // Empty desktop, far from the sprite: taken as well.
        ASSERT_EQ(display->run({"xdotool", "mousemove", "1000", "700", "click", "3"}), 0);
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return input.has("right"); }, 3));
        EXPECT_EQ(input.points.back(), (Point{1000, 100}));
        // Button 5 is the scroll wheel in X.
        ASSERT_EQ(display->run({"xdotool", "click", "5"}), 0);
        EXPECT_TRUE(X11TestDisplay::waitFor([&] { return input.has("scroll"); }, 3));
        // Still one press, so none of the taken clicks reached the window.
        EXPECT_EQ(pressesOn(w), 1);

        surface->setClickThrough(true);
        settle();
        ASSERT_EQ(display->run({"xdotool", "mousemove", "300", "300", "click", "1"}), 0);
        EXPECT_TRUE(X11TestDisplay::waitFor([&] { return pressesOn(w) == 2; }, 3));

        // TearDown is called by hand so the next pass can call start. c is cleared afterwards so
        // the fixture's own TearDown does not disconnect it a second time.
        TearDown();
        input = Recorder{};
        presses = 0;
        c = nullptr;
    }
}

TEST_F(OverlayX11Test, PointsFollowTheDesktopScale) {
    start(false, "Xft.dpi: 192\n");
    makePanel();
    surface->setClickThrough(false);
    settle();
    ASSERT_EQ(display->run({"xdotool", "mousemove", "300", "300", "click", "1"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return input.has("down"); }, 3));
    // Xft.dpi 192 gives scale 2, so pixel (300, 300) becomes (300 / 2, (800 - 300) / 2).
    EXPECT_EQ(input.points.front(), (Point{150, 250}));
}

TEST_F(OverlayX11Test, DropsCarryLocalFilesOnly) {
    start(false);
    makePanel();
    // cardinals reads a window property; present and non-empty means the panel advertises drag and
    // drop.
    auto aware = display->cardinals(panel->window(), "XdndAware", XCB_ATOM_ATOM);
    EXPECT_TRUE(aware && !aware->empty());
    // The stand-in takes its drops itself: a proxy to the panel would hand them to Qt, which
    // serves only messages that name its own windows.
    EXPECT_TRUE(display->cardinals(panel->inputWindow(), "XdndAware", XCB_ATOM_ATOM));
    EXPECT_FALSE(display->cardinals(panel->inputWindow(), "XdndProxy", XCB_ATOM_WINDOW));

    QWidget* widget = nullptr;
    // The panel's Qt widget is found by matching its native window id.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->winId() == panel->window()) widget = w;
    ASSERT_TRUE(widget);

    struct Case {
        const char* name;
        QList<QUrl> urls;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a file and a web page", {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("http://example.com/x")}, {"/tmp/a b.txt"}},
        {"only a web page", {QUrl("http://example.com/x")}, {}},
        {"two files", {QUrl::fromLocalFile("/tmp/one"), QUrl::fromLocalFile("/tmp/two")}, {"/tmp/one", "/tmp/two"}},
    };
    // drops accumulates and only its last entry is compared, so the web-only case must still
    // deliver a drop, with an empty path list.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QMimeData data;
        data.setUrls(k.urls);
        // Qt hands a drop only to the widget that accepted the drag that brought it.
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        ASSERT_FALSE(input.drops.empty());
        EXPECT_EQ(input.drops.back(), k.expected);
    }

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a")});
    input.canDrop = false;
    // With canDrop false, the enter event is refused, so no drop would follow.
    QDragEnterEvent refused(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &refused);
    EXPECT_FALSE(refused.isAccepted());
    input.canDrop = true;
    QDragEnterEvent taken(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &taken);
    EXPECT_TRUE(taken.isAccepted());
    // An accepted drag is offered as a copy.
    EXPECT_EQ(taken.dropAction(), Qt::CopyAction);
}

}  // namespace
