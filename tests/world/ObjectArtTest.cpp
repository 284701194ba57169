#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>

#include "ArtPixels.h"
#include "world/Bitmap.h"
#include "world/ObjectArt.h"

using ArtPixels::fullyTransparent;
using ObjectArt::Layer;

namespace {

struct ArtSize {
    const char* id;
    Layer layer;
    int width;
    int height;
    bool transparent;
};

TEST(ObjectArt, SizesAndTransparentLayers) {
    const ArtSize table[] = {
        {"box", Layer::back, 400, 240, false},  {"box", Layer::front, 400, 240, false},
        {"bed", Layer::back, 400, 160, false},  {"bed", Layer::front, 400, 160, true},
        {"post", Layer::back, 191, 400, false}, {"post", Layer::front, 191, 400, true},
        {"water", Layer::back, 400, 176, false}, {"sun", Layer::back, 400, 88, false},
        {"anvil", Layer::back, 400, 400, true}, {"", Layer::front, 400, 400, true},
    };
    for (const ArtSize& row : table) {
        SCOPED_TRACE(std::string(row.id) + (row.layer == Layer::back ? " back" : " front"));
        const ImageRef image = ObjectArt::image(row.id, row.layer);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), row.width);
        EXPECT_EQ(image->height(), row.height);
        EXPECT_EQ(fullyTransparent(*image), row.transparent);
        EXPECT_EQ(ObjectArt::image(row.id, row.layer), image) << "cached: the same object every time";
    }
    EXPECT_DOUBLE_EQ(ObjectArt::aspect("post"), 2.1);
    EXPECT_DOUBLE_EQ(ObjectArt::aspect("lamp"), 1);
}

TEST(ObjectArt, SunFadesToNothingAtItsEdges) {
    const QImage sun = *ObjectArt::image("sun", Layer::back);
    for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 87), QPoint(399, 87)})
        EXPECT_EQ(qAlpha(sun.pixel(corner)), 0) << corner.x() << "," << corner.y();
    const QColor centre = sun.pixelColor(200, 44);
    EXPECT_NEAR(centre.alpha(), 0.75 * 255, 4);
    EXPECT_TRUE(ArtPixels::near(centre, 255, 233, 168, 3));
}

// In top-down pixels the back wall stops 8 pt above the bottom and the flaps reach the top; a
// drawing without the y flip shows the box upside down and fails both.
TEST(ObjectArt, BoxIsDrawnWithYUp) {
    const QImage back = *ObjectArt::image("box", Layer::back);
    const int column = 100;  // 50 pt: wall only, left of the flaps' tips
    for (int row = 224; row < 240; ++row) EXPECT_EQ(qAlpha(back.pixel(column, row)), 0) << row;
    EXPECT_TRUE(ArtPixels::near(back.pixelColor(column, 220), 147, 105, 61, 2));
    EXPECT_EQ(back.pixelColor(column, 220).alpha(), 255);

    // The left flap's top edge runs from (0, 112) to (88, 118) pt; at 80 pt it is 117.5 pt high.
    const QColor flap = back.pixelColor(160, 8);
    EXPECT_EQ(flap.alpha(), 255);
    EXPECT_TRUE(ArtPixels::near(flap, 221, 185, 133, 2));
    EXPECT_EQ(qAlpha(back.pixel(160, 2)), 0);

    // The front wall covers the bottom 24 % and is clear above it.
    const QImage front = *ObjectArt::image("box", Layer::front);
    EXPECT_EQ(qAlpha(front.pixel(100, 230)), 255);
    EXPECT_EQ(qAlpha(front.pixel(100, 100)), 0);
}

TEST(ObjectArt, LaserIsAHotDotInAFadingGlow) {
    const ImageRef laser = ObjectArt::laser();
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->size(), QSize(80, 80));
    EXPECT_EQ(ObjectArt::laser(), laser);
    // The pixel's centre lies 0.35 pt from the dot's: 8 % of the way to the red stop at 0.22.
    const QColor centre = laser->pixelColor(40, 40);
    const double f = std::sqrt(0.5) / 2 / 20 / 0.22;
    EXPECT_GE(centre.alpha(), 250);
    EXPECT_TRUE(ArtPixels::near(centre, 255, static_cast<int>(std::lround(224 - f * (224 - 42))),
                                static_cast<int>(std::lround(220 - f * (220 - 31))), 3))
        << centre.red() << " " << centre.green() << " " << centre.blue();
    EXPECT_TRUE(ArtPixels::near(laser->pixelColor(40, 49), 255, 42, 31, 3)) << "red ring at 4.4 pt";
    EXPECT_EQ(qAlpha(laser->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(laser->pixel(79, 79)), 0);
}

TEST(ObjectArt, WandStringIsAThinPaleLine) {
    const ImageRef string = ObjectArt::wandString();
    ASSERT_TRUE(string);
    EXPECT_EQ(string->size(), QSize(8, 140));
    EXPECT_EQ(ObjectArt::wandString(), string);
    EXPECT_EQ(qAlpha(string->pixel(0, 70)), 0);
    EXPECT_NEAR(string->pixelColor(4, 70).alpha(), 0.9 * 255, 2);
}

TEST(ObjectArt, CollarBandIsCachedByColour) {
    const RGB teal{0.1, 0.6, 0.55};
    const ImageRef band = ObjectArt::collarBand(teal);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->size(), QSize(32, 160));
    EXPECT_EQ(ObjectArt::collarBand(teal), band);
    EXPECT_NE(ObjectArt::collarBand({0.9, 0.2, 0.3}), band);

    // The band in its colour; the outline, at the edge, 28 % darker.
    EXPECT_TRUE(ArtPixels::near(band->pixelColor(16, 80), 26, 153, 140, 2));
    EXPECT_TRUE(ArtPixels::near(band->pixelColor(7, 80), 18, 110, 101, 3));
    EXPECT_EQ(qAlpha(band->pixel(2, 80)), 0);
}

TEST(Bitmap, SizesRoundUpAndBadSizesMakeNothing) {
    EXPECT_EQ(Bitmap::pixelSize({95.238, 200}, 2), QSize(191, 400));
    EXPECT_EQ(Bitmap::pixelSize({0, -3}, 2), QSize(1, 1));
    EXPECT_TRUE(Bitmap::pixelSize({NAN, 10}, 2).isEmpty());
    EXPECT_TRUE(Bitmap::pixelSize({10, INFINITY}, 2).isEmpty());
    EXPECT_TRUE(Bitmap::pixelSize({1e9, 10}, 2).isEmpty());
    EXPECT_FALSE(Bitmap::make({NAN, 10}, 2, nullptr));
    EXPECT_FALSE(Bitmap::make({10, 10}, 0, nullptr));

    const ImageRef blank = Bitmap::make({3.2, 1}, 2, nullptr);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->size(), QSize(7, 2));
    EXPECT_EQ(blank->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(fullyTransparent(*blank));
}

// y-up drawing: a rectangle at the bottom in points lands in the bottom rows; an image drawn
// upright keeps its top row on top.
TEST(Bitmap, DrawsYUpAndImagesUpright) {
    QImage portrait(4, 4, QImage::Format_ARGB32_Premultiplied);
    portrait.fill(Qt::blue);
    for (int x = 0; x < 4; ++x) portrait.setPixel(x, 0, qRgb(255, 0, 0));

    const ImageRef image = Bitmap::make({10, 10}, 2, [&](QPainter& p) {
        p.fillRect(QRectF(0, 0, 10, 1), Qt::green);
        Bitmap::drawImageUpright(p, QRectF(0, 4, 10, 6), portrait);
    });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(10, 19), QColor(Qt::green));
    EXPECT_EQ(image->pixelColor(10, 0).red(), 255);
    EXPECT_EQ(image->pixelColor(10, 10).blue(), 255);
}

TEST(Bitmap, ColoursAreClamped) {
    EXPECT_EQ(Bitmap::color({2, -1, NAN}, 0.5), QColor::fromRgbF(1, 0, 0, 0.5));
}

}  // namespace
