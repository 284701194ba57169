/*
 * Checks World's debug pictures. debugSnapshot draws the first screen's area: background, tracked
 * windows with their outline, a bar on each walkable edge, items, and toasts. The static
 * drawSnapshot takes a canvas rectangle, windows, two further lists and sprites. The helpers read
 * pixels in y-up coordinates and compare colours with a small tolerance, so each check names a
 * point and the colour expected there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "model/Food.h"
#include "model/Toy.h"
#include "support/OffscreenGui.h"
#include "support/Pictures.h"
#include "world/ArtPixels.h"
#include "world/Bitmap.h"
#include "world/WorldFixture.h"

namespace {

const QColor background = Bitmap::color({0.16, 0.17, 0.22});
const QColor windowFill = Bitmap::color({0.55, 0.58, 0.66});
const QColor bar = Bitmap::color({0.2, 1.0, 0.5});

// The colour at a point of y-up space on a picture whose lower-left corner is (0, 0).
QColor at(const QImage& image, double x, double y) {
    // QImage rows run top down. In a 900-high picture, y-up 800.5 maps to row 899 − 800 = 99.
    return image.pixelColor(static_cast<int>(std::floor(x)), image.height() - 1 - static_cast<int>(std::floor(y)));
}

bool same(const QColor& a, const QColor& b) {
    return ArtPixels::near(a, b.red(), b.green(), b.blue(), 2);
}

// True only if every pixel matches.
bool plain(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!same(image.pixelColor(x, y), colour)) return false;
    return true;
}

// A w × h image: each of its four quadrants a colour of its own, so any turn or flip shows.
ImageRef quadrants(int w, int h, QColor topLeft, QColor topRight, QColor bottomLeft, QColor bottomRight) {
    auto image = std::make_shared<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixelColor(x, y, y < h / 2 ? (x < w / 2 ? topLeft : topRight) : (x < w / 2 ? bottomLeft : bottomRight));
    return image;
}

ImageRef filled(QColor colour) { return quadrants(4, 4, colour, colour, colour, colour); }

class WorldDebugTest : public WorldFixture {};

TEST_F(WorldDebugTest, AnEmptySceneIsPlainBackgroundOfTheFirstScreen) {
    makeAndStart();
    const ImageRef picture = world->debugSnapshot();
    ASSERT_TRUE(picture);
    // The first screen's full frame, 1440×900.
    EXPECT_EQ(picture->size(), QSize(1440, 900));
    EXPECT_TRUE(plain(*picture, background));
}

TEST_F(WorldDebugTest, WindowsAndTheirWalkableEdgesAreDrawnTheRightWayUp) {
    // Server y runs down: the window covers y-up 500 to 800, its top edge at 800.
    sim.facts.windowList = std::vector<platform::RawWindow>{{7, 0, Rect{400, 100, 600, 300}, std::nullopt, 100, "Editor"}};
    makeAndStart();
    ASSERT_EQ(world->tracker.platforms().size(), 1u);
    const ::Platform edge = world->tracker.platforms().front();
    ASSERT_EQ(edge.y, 800);

    const ImageRef picture = world->debugSnapshot();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(same(at(*picture, 700, 650), windowFill));
    EXPECT_TRUE(same(at(*picture, 700, 300), background));
    // The bar straddles y 800: 799.5 and 800.5 are bar, while 802.5 further up is background.
    EXPECT_TRUE(same(at(*picture, (edge.x0 + edge.x1) / 2, 800.5), bar));
    EXPECT_TRUE(same(at(*picture, (edge.x0 + edge.x1) / 2, 799.5), bar));
    EXPECT_TRUE(same(at(*picture, 700, 802.5), background));
    // The outline: lighter than the fill along the left side.
    const QColor side = at(*picture, 400, 650);
    // The window's left side is drawn lighter than its fill.
    EXPECT_GT(side.lightness(), windowFill.lightness()) << side.name().toStdString();

    // For a look: food on the window and on the floor, a toy in the air and a toast.
    world->putOut(*Food::byID("fish"), Point{700, 850});
    world->putOut(*Food::byID("kibble"), Point{200, 100});
    sim.advance(2);
    world->tossToy(*Toy::byID("yarn"), Point{1100, 400});
    world->toasts.show("A snapshot of the scene", 3);
    sim.advance(0.4);
    const ImageRef scene = world->debugSnapshot();
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->save(QString::fromStdString((Pictures::folder() / "debug-snapshot.png").string())));
}

TEST_F(WorldDebugTest, OnlyTheFirstScreenIsDrawn) {
    // A window that lies only on the second screen is tracked but not drawn, so the picture stays
    // 1440×900 and plain.
    sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1}, {{1440, 0, 1000, 800}, {1440, 0, 1000, 800}, 1}};
    sim.facts.windowList = std::vector<platform::RawWindow>{{7, 0, Rect{1600, 300, 600, 300}, std::nullopt, 100, "Editor"}};
    makeAndStart();
    ASSERT_EQ(world->tracker.windows().size(), 1u);
    const ImageRef picture = world->debugSnapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(1440, 900));
    EXPECT_TRUE(plain(*picture, background));
}

TEST_F(WorldDebugTest, WithoutScreensTheBoundsAreTheCanvasAndToastsShow) {
    // With no screens and no main screen, the canvas falls back to 1000×800. The toast has slid in
    // after 0.5 s.
    sim.facts.screens.clear();
    sim.facts.hasMainScreen = false;
    makeAndStart();
    world->toasts.show("Hello", 3);
    sim.advance(0.5);  // slid in
    const ImageRef picture = world->debugSnapshot();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(1000, 800));
    EXPECT_FALSE(plain(*picture, background));
}

TEST_F(WorldDebugTest, SpritesTurnCounterClockwiseAndKeepTheirImageUpright) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    const ImageRef image = quadrants(20, 20, red, green, blue, yellow);
    struct Case {
        double rotation;
        QColor upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // Positive rotation turns counter-clockwise: at π/2 the green upper-right quadrant moves to
    // the upper left.
    const std::vector<Case> cases{
        {0, red, green, blue, yellow},
        {std::numbers::pi / 2, green, yellow, red, blue},
        {-std::numbers::pi / 2, blue, red, yellow, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Sprite sprite;
        sprite.image = image;
        sprite.frame = {40, 40, 20, 20};
        sprite.rotation = c.rotation;
        // A 100×100 canvas with the sprite centred at (50, 50), so each sample point falls in one
        // quadrant.
        const ImageRef picture = World::drawSnapshot({0, 0, 100, 100}, {}, {}, {sprite});
        ASSERT_TRUE(picture);
        EXPECT_TRUE(same(at(*picture, 45, 55), c.upperLeft));
        EXPECT_TRUE(same(at(*picture, 55, 55), c.upperRight));
        EXPECT_TRUE(same(at(*picture, 45, 45), c.lowerLeft));
        EXPECT_TRUE(same(at(*picture, 55, 45), c.lowerRight));
    }
}

TEST_F(WorldDebugTest, SpritesStackByZAndEqualZKeepsTheirOrder) {
    const auto sprite = [](QColor colour, double z) {
        Sprite s;
        s.image = filled(colour);
        s.frame = {10, 10, 20, 20};
        s.z = z;
        return s;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const Rect canvas{0, 0, 40, 40};
    // With equal z the later sprite is drawn on top. A higher z wins whatever the list order.
    EXPECT_TRUE(same(at(*World::drawSnapshot(canvas, {}, {}, {sprite(red, 20), sprite(blue, 20)}), 20, 20), blue));
    EXPECT_TRUE(same(at(*World::drawSnapshot(canvas, {}, {}, {sprite(blue, 20), sprite(red, 20)}), 20, 20), red));
    EXPECT_TRUE(same(at(*World::drawSnapshot(canvas, {}, {}, {sprite(red, 30), sprite(blue, 10)}), 20, 20), red));

    // Half opacity over the background.
    Sprite faint = sprite(red, 0);
    faint.opacity = 0.5f;
    const QColor mixed = at(*World::drawSnapshot(canvas, {}, {}, {faint}), 20, 20);
    // At opacity 0.5 the red channel lies halfway between 255 and the background's red, within 3.
    EXPECT_NEAR(mixed.red(), (255 + background.red()) / 2, 3);
}

TEST_F(WorldDebugTest, EverythingIsShiftedByTheCanvasOrigin) {
    TrackedWindow window;
    window.frame = {100, 200, 10, 10};
    // The canvas origin (100, 200) is subtracted, so a window at (100, 200) is drawn from (0, 0)
    // to (10, 10) in the picture.
    const ImageRef picture = World::drawSnapshot({100, 200, 50, 50}, {window}, {}, {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(50, 50));
    EXPECT_TRUE(same(at(*picture, 5, 5), windowFill));
    EXPECT_TRUE(same(at(*picture, 30, 30), background));
}

}  // namespace
