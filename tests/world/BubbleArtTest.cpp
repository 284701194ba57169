/*
 * Checks BubbleArt::chip against its font's metrics: the chip's size in points and an image at
 * twice that size, the fill colour and alpha inside the pill with a clear margin and round ends,
 * upright text placed where the metrics put it, and refusal of text that is too wide or a bad
 * size. Pixel coordinates in these tests are at 2×.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QFontMetricsF>
#include <QImage>

#include "ArtPixels.h"
#include "support/OffscreenGui.h"
#include "world/BubbleArt.h"

namespace {

const RGB toastFill{42 / 255.0, 33 / 255.0, 64 / 255.0};

// Almost pure opaque white picks out the text ink from the dark fill.
bool white(const QColor& c) { return c.alpha() >= 250 && c.red() >= 245 && c.green() >= 245 && c.blue() >= 245; }

TEST(BubbleArt, ChipSizeFollowsTheTextsMetrics) {
    for (const std::string text : {"Mewbarrow", "<img src=x> is here", "\U0001F41F found a fish", ""}) {
        SCOPED_TRACE(text);
        const auto chip = BubbleArt::chip(text, 15, toastFill, Qt::white, 0.94);
        ASSERT_TRUE(chip);
        const QSizeF t = QFontMetricsF(BubbleArt::font(15)).size(Qt::TextSingleLine, QString::fromStdString(text)) / 2;
        // Horizontal padding of 0.85 × size on each side, plus the text width halved from pixels
        // to points, rounded up, plus 4. At 15 points the padding alone is 25.5, so an empty
        // string still makes a chip.
        EXPECT_EQ(chip->size.width, std::ceil(2 * 0.85 * 15 + t.width()) + 4);
        EXPECT_EQ(chip->size.height, std::ceil(2 * 0.38 * 15 + t.height()) + 4);
        // The bitmap is twice the chip's size in each direction.
        EXPECT_EQ(chip->image->width(), static_cast<int>(2 * chip->size.width));
        EXPECT_EQ(chip->image->height(), static_cast<int>(2 * chip->size.height));
    }
}

TEST(BubbleArt, PillHasTheFillAtItsAlpha) {
    const auto chip = BubbleArt::chip("Mewbarrow", 15, toastFill, Qt::white, 0.94);
    ASSERT_TRUE(chip);
    const QImage& image = *chip->image;
    const int mid = image.height() / 2;
    const QColor left = image.pixelColor(16, mid);
    // 0.94 × 255 is 239.7, so the alpha may be 239 or 240.
    EXPECT_NEAR(left.alpha(), 0.94 * 255, 1);
    EXPECT_TRUE(ArtPixels::near(left, 42, 33, 64, 2)) << left.red() << " " << left.green() << " " << left.blue();
    // The 2 pt margin and the pill's round ends stay clear.
    EXPECT_EQ(qAlpha(image.pixel(1, mid)), 0);
    // Near the top-left corner, outside the pill's rounded end.
    EXPECT_EQ(qAlpha(image.pixel(8, 4)), 0);
    EXPECT_FALSE(ArtPixels::bounds(image, white).isEmpty());
}

// "TTT" has its bars on top: upside-down text would put the wide rows at the bottom of its ink.
TEST(BubbleArt, TextIsUprightBelowTheTopMargin) {
    const double size = 15;
    const auto chip = BubbleArt::chip("TTT", size, toastFill, Qt::white, 0.94);
    ASSERT_TRUE(chip);
    const QImage& image = *chip->image;
    const QRect ink = ArtPixels::bounds(image, white);
    ASSERT_FALSE(ink.isEmpty());

    auto whiteInRow = [&](int y) {
        int n = 0;
        for (int x = ink.left(); x <= ink.right(); ++x) n += white(image.pixelColor(x, y));
        return n;
    };
    // Two rows in from each edge of the ink, to skip antialiased rows. Near the top the cross-bars
    // make a row more than twice as white as the stems alone near the bottom.
    EXPECT_GT(whiteInRow(ink.top() + 2), 2 * whiteInRow(ink.bottom() - 2));

    // The text rectangle's top, in pixels, then the font's room above capitals.
    const QFontMetricsF metrics(BubbleArt::font(size));
    const double t = metrics.height() / 2;
    // Worked in points from the bottom: the chip's height less the 0.38 × size vertical padding,
    // the text height and 3, then doubled to pixels.
    const double rectTop = 2 * (chip->size.height - 0.38 * size - t - 3);
    // Ascent less cap height is the empty space in the line above a capital letter.
    const double capTop = rectTop + metrics.ascent() - metrics.capHeight();
    EXPECT_NEAR(ink.top(), capTop, 3);
}

TEST(BubbleArt, TooWideOrBadSizesMakeNoChip) {
    // A thousand W's cannot fit, while twenty can, so the width limit lies between them.
    EXPECT_FALSE(BubbleArt::chip(std::string(1000, 'W'), 15, toastFill, Qt::white, 0.94));
    EXPECT_FALSE(BubbleArt::chip("cat", 0, toastFill, Qt::white, 0.94));
    // NaN fails every comparison, so it must be refused like zero is.
    EXPECT_FALSE(BubbleArt::chip("cat", NAN, toastFill, Qt::white, 0.94));
    EXPECT_TRUE(BubbleArt::chip(std::string(20, 'W'), 15, toastFill, Qt::white, 0.94));
}

}  // namespace
