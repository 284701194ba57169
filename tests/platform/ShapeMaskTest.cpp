/*
 * Tests platform::ShapeMask::harden, which makes each pixel inside a region either fully opaque or
 * fully clear, returns rectangles covering the kept pixels, and leaves pixels outside the region
 * alone. Images are premultiplied ARGB, so checks compare alpha and unpremultiplied colour. The
 * three tests cover the alpha threshold, exact coverage by non-overlapping rectangles, and
 * clipping to both the region and the image.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/ShapeMask.h"

using platform::ShapeMask::harden;

namespace {

// A transparent premultiplied canvas, the format harden is tested on.
QImage canvas(QSize size = {40, 30}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QRegion unite(const std::vector<QRect>& rects) {
    QRegion r;
    for (const QRect& q : rects) r += q;
    return r;
}

TEST(ShapeMask, KeepsHalfOpaquePixelsUndarkenedAndDropsTheRest) {
    struct Case {
        int alpha;
        bool kept;
    };
    // The cut lies between 127 and 128: alpha of half or more is kept.
    const Case cases[] = {{0, false}, {1, false}, {127, false}, {128, true}, {200, true}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        QImage image = canvas({4, 1});
        image.fill(qPremultiply(qRgba(200, 100, 50, c.alpha)));
        const auto rects = harden(image, QRegion(image.rect()));
        const QRgb p = image.pixel(0, 0);
        if (c.kept) {
            ASSERT_EQ(rects.size(), 1u);
            EXPECT_EQ(rects[0], QRect(0, 0, 4, 1));
            EXPECT_EQ(qAlpha(p), 255);
            // Premultiplying at partial alpha rounds the channels, so undoing it may miss by a
            // unit or so; a tolerance of 2 allows that.
            EXPECT_NEAR(qRed(p), 200, 2);
            EXPECT_NEAR(qGreen(p), 100, 2);
            EXPECT_NEAR(qBlue(p), 50, 2);
        } else {
            EXPECT_TRUE(rects.empty());
            EXPECT_EQ(p, 0u);
        }
    }
}

TEST(ShapeMask, RectanglesCoverExactlyTheKeptPixels) {
    QImage image = canvas();
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 20, 16);            // soft edges
        p.fillRect(26, 4, 6, 10, Qt::blue);     // a plain block: one rectangle
        p.fillRect(26, 20, 10, 5, QColor(0, 255, 0, 60));  // too faint to keep
    }
    const QImage before = image.copy();
    const QRegion region(0, 0, 40, 30);
    const auto rects = harden(image, region);

    QRegion expected;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (qAlpha(before.pixel(x, y)) >= 128) expected += QRect(x, y, 1, 1);
    // An empty XOR means the rectangles cover exactly the pixels whose alpha was at least 128.
    EXPECT_TRUE(unite(rects).xored(expected).isEmpty());
    for (const QRect& r : rects)
        for (const QRect& s : rects)
            if (&r != &s) {
                EXPECT_FALSE(r.intersects(s));
            }
    // The block's rows merge into one rectangle.
    EXPECT_NE(std::find(rects.begin(), rects.end(), QRect(26, 4, 6, 10)), rects.end());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const int a = qAlpha(image.pixel(x, y));
            EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
        }
}

TEST(ShapeMask, TouchesNothingOutsideTheRegion) {
    QImage image = canvas();
    image.fill(qPremultiply(qRgba(10, 20, 30, 100)));
    const QImage before = image.copy();
    QRegion region(5, 5, 10, 10);
    // Part of this rectangle lies past the image's right and bottom edges, so harden must clip to
    // the image.
    region += QRect(30, 0, 20, 40);  // runs past the image
    const auto rects = harden(image, region);
    // Alpha 100 is below the threshold, so every pixel in the region is cleared and none is kept.
    EXPECT_TRUE(rects.empty());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = region.contains(QPoint(x, y));
            EXPECT_EQ(image.pixel(x, y), inside ? 0u : before.pixel(x, y)) << x << "," << y;
        }
}

}  // namespace
