/*
 * Tests how LayerPainter draws a LayerTable onto an image. It checks the rotation direction, y-up
 * point coordinates scaled to pixels, stacking by z and then by sequence number, painting confined
 * to a region that is cleared first, opacity and the skipping of layers it cannot draw, and the
 * pixelRect and rotatedBounds geometry helpers. Each table entry is built positionally as image,
 * rect in points, rotation, opacity, z and sequence number, as the cases use them. paintAll paints
 * the whole canvas so the tests can read pixels back through alphaAt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include <QImage>
#include <QPainter>

#include "platform/LayerPainter.h"

using namespace platform;

namespace {

ImageRef solid(QColor colour, QSize size = {20, 20}) {
    auto image = std::make_shared<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    image->fill(colour);
    return image;
}

// 30 x 50 pixels: a stem down the left, a bar along the top, a shorter bar in the middle.
ImageRef letterF() {
    auto image = std::make_shared<QImage>(30, 50, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter p(image.get());
    p.fillRect(0, 0, 10, 50, Qt::black);
    p.fillRect(0, 0, 30, 10, Qt::black);
    p.fillRect(0, 20, 20, 10, Qt::black);
    return image;
}

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

LayerPainter::Stats paintAll(QImage& canvas, const LayerTable& table, double scale) {
    QPainter p(&canvas);
    return LayerPainter::paint(p, table, QRegion(canvas.rect()), scale, canvas.size());
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(LayerPainter, PositiveRotationTurnsCounterClockwise) {
    QImage canvas = blank({300, 300});
    LayerTable table;
    // At scale 1 on a 300-high canvas, the rect's centre (x 100+15, y-up 100+25) becomes pixel
    // (115, 300-125).
    table[1] = {letterF(), {100, 100, 30, 50}, std::numbers::pi / 2, 1, 0, 1};
    paintAll(canvas, table, 1);

    // The centre lands at pixel (115, 175). Turned a quarter counter-clockwise, the F's top bar
    // stands up along the left, its stem lies along the bottom and the middle bar rises from
    // the bottom only halfway; the top right stays empty (a clockwise turn would fill it).
    EXPECT_EQ(alphaAt(canvas, 95, 165), 255);   // top bar, now on the left
    EXPECT_EQ(alphaAt(canvas, 95, 185), 255);
    EXPECT_EQ(alphaAt(canvas, 135, 185), 255);  // stem, now along the bottom
    EXPECT_EQ(alphaAt(canvas, 115, 178), 255);  // middle bar
    EXPECT_EQ(alphaAt(canvas, 115, 165), 0);
    EXPECT_EQ(alphaAt(canvas, 135, 165), 0);    // top right
    EXPECT_EQ(alphaAt(canvas, 135, 170), 0);
}

TEST(LayerPainter, PointsAreYUpFromTheBottomLeft) {
    struct Case {
        double scale;
        QSize panel;
        QRect expected;  // pixels, y down
    };
    // Pixel x is the point x times scale, and pixel y is the panel height minus the rect's top in
    // points times scale. At 1.5, x is 15 and y is 150 - (10+20)*1.5 = 105, with 30-pixel sides.
    const Case cases[] = {
        {1, {200, 100}, {10, 70, 20, 20}},
        {2, {400, 200}, {20, 140, 40, 40}},
        {1.5, {300, 150}, {15, 105, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        QImage canvas = blank(c.panel);
        LayerTable table;
        table[7] = {solid(Qt::red), {10, 10, 20, 20}, 0, 1, 0, 1};
        paintAll(canvas, table, c.scale);
        QRect drawn;
        // The union of every pixel with any alpha is the drawn area, compared whole with the
        // expected rect.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (alphaAt(canvas, x, y) > 0) drawn |= QRect(x, y, 1, 1);
        EXPECT_EQ(drawn, c.expected);
        // The centre is pure red, so an opaque layer lands unblended.
        EXPECT_EQ(canvas.pixel(c.expected.center()), QColor(Qt::red).rgba());
    }
}

TEST(LayerPainter, OrderIsZThenCreation) {
    struct Case {
        const char* name;
        double zRed, zBlue;
        std::uint64_t seqRed, seqBlue;
        QColor expected;
    };
    const Case cases[] = {
        {"equal z, blue made later", 10, 10, 1, 2, Qt::blue},
        {"equal z, red made later", 10, 10, 5, 2, Qt::red},
        {"higher z wins over creation", 20, 10, 1, 2, Qt::red},
        {"negative z below", -1, 0, 9, 2, Qt::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas = blank({100, 100});
        LayerTable table;
        table[1] = {solid(Qt::red), {10, 10, 40, 40}, 0, 1, c.zRed, c.seqRed};
        // Red covers points 10 to 50 and blue 30 to 70. Pixel (40, 60) is point (40, 40) y-up,
        // inside both, so its colour is whichever layer is on top.
        table[2] = {solid(Qt::blue), {30, 30, 40, 40}, 0, 1, c.zBlue, c.seqBlue};
        paintAll(canvas, table, 1);
        EXPECT_EQ(canvas.pixel(40, 60), c.expected.rgba());  // inside both
    }
}

TEST(LayerPainter, PaintsOnlyInsideTheRegionAndClearsIt) {
    QImage canvas = blank({100, 100});
    canvas.fill(QColor(0, 255, 0, 255));
    LayerTable table;
    table[1] = {solid(QColor(255, 0, 0, 128)), {0, 0, 100, 100}, 0, 1, 0, 1};
    {
        QPainter p(&canvas);
        const auto stats = LayerPainter::paint(p, table, QRegion(10, 10, 30, 30), 1, canvas.size());
        EXPECT_EQ(stats.layersDrawn, 1u);
        // 900 is the 30 by 30 region.
        EXPECT_EQ(stats.regionPixels, 900);
    }
    // Inside: the half-transparent red alone, not blended over the green that was there.
    const QRgb inside = canvas.pixel(20, 20);
    EXPECT_NEAR(qAlpha(inside), 128, 1);
    EXPECT_EQ(qGreen(inside), 0);
    EXPECT_EQ(canvas.pixel(50, 50), QColor(0, 255, 0).rgba());
    // (9, 20) lies one pixel left of the region, so it keeps its green.
    EXPECT_EQ(canvas.pixel(9, 20), QColor(0, 255, 0).rgba());
}

TEST(LayerPainter, OpacityAndBadLayers) {
    QImage canvas = blank({100, 100});
    LayerTable table;
    table[1] = {solid(Qt::white), {0, 0, 50, 50}, 0, 0.5f, 0, 1};
    table[2] = {nullptr, {50, 50, 20, 20}, 0, 1, 0, 2};                                       // no image
    table[3] = {solid(Qt::white), {std::nan(""), 0, 20, 20}, 0, 1, 0, 3};                     // not a number
    table[4] = {solid(Qt::white), {1e300, -1e300, 1e300, 1e300}, 0, 1, 0, 4};                 // absurdly far
    table[5] = {solid(Qt::white), {60, 0, 20, 20}, std::numeric_limits<double>::infinity(), 1, 0, 5};
    // Only layer 1 is drawn; the missing image, the NaN position, the far-off coordinates and the
    // infinite rotation are each skipped.
    const auto stats = paintAll(canvas, table, 1);
    EXPECT_EQ(stats.layersDrawn, 1u);
    // (25, 75) is point (25, 25), inside the half-opacity white square, so alpha is about half of
    // 255.
    EXPECT_NEAR(qAlpha(canvas.pixel(25, 75)), 128, 1);
    // (70, 90) is point (70, 10), inside layer 5's rect, so zero alpha there shows that layer was
    // skipped.
    EXPECT_EQ(alphaAt(canvas, 70, 90), 0);
}

TEST(LayerPainter, PixelRectCoversRotatedLayerAndStaysOnThePanel) {
    const QSize panel(200, 100);
    // {10, 10, 20, 20} maps to pixels (10, 70, 20, 20) and grows by one pixel on each side; a rect
    // wholly off the panel gives an empty one.
    EXPECT_EQ(LayerPainter::pixelRect({10, 10, 20, 20}, 1, panel), QRect(9, 69, 22, 22));
    EXPECT_EQ(LayerPainter::pixelRect({-50, -50, 20, 20}, 1, panel), QRect());
    // Here the pixel rect spans x 190 to 240 and y -40 to 10. Grown by one and clipped to the
    // panel, it keeps x 189 to 200 and y 0 to 11.
    EXPECT_EQ(LayerPainter::pixelRect({190, 90, 50, 50}, 1, panel), QRect(189, 0, 11, 11));
    EXPECT_EQ(LayerPainter::pixelRect({0, 0, 1e300, 1e300}, 1, panel), QRect(0, 0, 200, 100));

    // Turning a 40 by 20 rect a quarter about its centre (20, 10) gives a 20 by 40 box centred
    // there, so its corner is (10, -10).
    const Rect turned = LayerPainter::rotatedBounds({0, 0, 40, 20}, std::numbers::pi / 2);
    EXPECT_NEAR(turned.x, 10, 1e-9);
    EXPECT_NEAR(turned.y, -10, 1e-9);
    EXPECT_NEAR(turned.w, 20, 1e-9);
    EXPECT_NEAR(turned.h, 40, 1e-9);
    const Rect diagonal = LayerPainter::rotatedBounds({0, 0, 10, 10}, std::numbers::pi / 4);
    EXPECT_NEAR(diagonal.w, 10 * std::sqrt(2.0), 1e-9);
}

}  // namespace
