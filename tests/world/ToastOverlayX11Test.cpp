#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "Pictures.h"
#include "X11TestDisplay.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Session.h"
#include "world/OverlayManager.h"
#include "world/Particles.h"
#include "world/Toasts.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Clearly pink: the sparkling heart's body, never the teal window, the dark chip or white.
bool pink(Rgb p) { return p.r > 150 && p.r > p.g + 60 && p.r > p.b + 20; }

// The world's toast and hearts, drawn by the real overlay panels over a window of known colour
// on a private X server with a compositing manager, and read back from the root window.
class ToastOverlayX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<X11TestDisplay>();
        ASSERT_EQ(display->error(), "");
        ASSERT_TRUE(platform::X11Session::prepare(std::cerr));
        app = std::make_unique<QApplication>(argc, argv);
        // No system bus: the test never reaches the machine's logind.
        desktop = platform::X11Platform::create(QString("unix:path=/nonexistent/mewbarrow-test-bus"));
        ASSERT_TRUE(desktop);
    }

    void TearDown() override {
        overlays.reset();
        desktop.reset();
        app.reset();
        display.reset();
    }

    void colouredWindow(int x, int y, int width, int height, Rgb colour) {
        xcb_connection_t* c = display->conn();
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t pixel = static_cast<std::uint32_t>(colour.r << 16 | colour.g << 8 | colour.b);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, &pixel);
        xcb_map_window(c, w);
        xcb_flush(c);
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::unique_ptr<X11TestDisplay> display;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<platform::X11Platform> desktop;
    std::unique_ptr<OverlayManager> overlays;
};

TEST_F(ToastOverlayX11Test, AToastAndHeartsOverAWindow) {
    constexpr int screenHeight = 800;  // the test server's screen; one point is one pixel
    const Rgb window{30, 160, 200};
    colouredWindow(600, 0, 680, 500, window);
    ASSERT_TRUE(display->startCompositor());
    overlays = std::make_unique<OverlayManager>(*desktop);
    overlays->rebuild({});
    ASSERT_EQ(overlays->front().size(), 1u);

    Toasts toasts;
    toasts.show("Mewbarrow came by \U0001F43E", 4);
    ASSERT_EQ(toasts.list.size(), 1u);
    toasts.update(0.3);  // slid all the way in
    Particles particles;
    particles.hearts({1000, 500}, 6);
    ASSERT_EQ(particles.list.size(), 6u) << "no emoji font";

    std::vector<Sprite> sprites;
    toasts.appendSprites(sprites, desktop->screens().front().visible);
    particles.appendSprites(sprites);
    overlays->sync(sprites);

    // The pill's fill, 5 pt inside its left end, halfway up: clear of the text.
    const Rect chip = sprites.front().frame;
    const int fx = static_cast<int>(std::lround(chip.x + 5));
    const int fy = screenHeight - static_cast<int>(std::lround(chip.y + chip.h / 2));
    const double alpha = 0.94;
    auto over = [&](double fill, int below) { return static_cast<int>(std::lround(fill * 255 * alpha + below * (1 - alpha))); };
    const Rgb fill{over(Toasts::fill.r, window.r), over(Toasts::fill.g, window.g), over(Toasts::fill.b, window.b)};
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return near(at(display->screenshot(), fx, fy), fill, 3); }, 5))
        << "found " << at(display->screenshot(), fx, fy).r << " " << at(display->screenshot(), fx, fy).g << " "
        << at(display->screenshot(), fx, fy).b;
    // Let every panel repaint land before the picture is taken.
    X11TestDisplay::waitFor([] { return false; }, 0.3);
    const QImage shot = display->screenshot();
    const QImage rgba = shot.convertToFormat(QImage::Format_RGBA8888);
    Pictures::write("toast.png", rgba.width(), rgba.height(), rgba.constBits(), false);

    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_TRUE(near(at(shot, fx, fy + dy), fill, 3)) << dy;
    // White text inside the chip; the window just left of it untouched.
    int white = 0;
    for (int y = screenHeight - static_cast<int>(chip.maxY()); y < screenHeight - static_cast<int>(chip.y); ++y)
        for (int x = static_cast<int>(chip.x); x < static_cast<int>(chip.maxX()); ++x)
            if (near(at(shot, x, y), {255, 255, 255}, 30)) ++white;
    EXPECT_GT(white, 20);
    EXPECT_TRUE(near(at(shot, static_cast<int>(chip.x) - 8, fy), window, 0));

    // Every heart shows pink over the window.
    for (std::size_t i = 1; i < sprites.size(); ++i) {
        const Rect f = sprites[i].frame;
        int coloured = 0;
        for (int y = screenHeight - static_cast<int>(f.maxY()); y < screenHeight - static_cast<int>(f.y); ++y)
            for (int x = static_cast<int>(f.x); x < static_cast<int>(f.maxX()); ++x)
                if (x >= 0 && y >= 0 && x < shot.width() && y < shot.height() && pink(at(shot, x, y))) ++coloured;
        EXPECT_GT(coloured, 10) << "heart " << i;
    }
}

} // namespace
