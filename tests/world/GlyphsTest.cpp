#include <gtest/gtest.h>

#include <string>

#include <QFontDatabase>
#include <QImage>

#include "ArtPixels.h"
#include "support/OffscreenGui.h"
#include "world/Glyphs.h"

namespace {

TEST(Glyphs, TheEmojiFontIsInstalled) {
    EXPECT_TRUE(QFontDatabase::hasFamily(Glyphs::emojiFamily)) << "install fonts-noto-color-emoji (scripts/setup)";
}

TEST(Glyphs, TheKeyTruncatesThePointSize) {
    const ImageRef first = Glyphs::emoji("\U0001F496", 64);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(128, 128));
    EXPECT_EQ(Glyphs::emoji("\U0001F496", 64.9), first);
    EXPECT_NE(Glyphs::emoji("\U0001F496", 65), first);
}

TEST(Glyphs, SizesThatMakeNoBitmapGiveNone) {
    for (const double points : {0.0, -4.0, double(NAN), double(INFINITY), 1e7}) EXPECT_FALSE(Glyphs::emoji("\u2728", points)) << points;
}

// Colour ink rules out tofu boxes and monochrome fallbacks; the ink box sits in the middle.
TEST(Glyphs, ParticleGlyphsAreColouredAndCentred) {
    for (const char* text : {"\U0001F4A4", "\U0001FAE7", "\u2728", "\U0001F4A8", "\U0001F496", "\U0001F41F"}) {
        SCOPED_TRACE(text);
        const ImageRef glyph = Glyphs::emoji(text, 64);
        ASSERT_TRUE(glyph);
        const QRect ink = ArtPixels::bounds(*glyph, ArtPixels::anyAlpha);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_FALSE(ArtPixels::bounds(*glyph, ArtPixels::coloured).isEmpty());
        EXPECT_NEAR(ink.left() + ink.width() / 2.0, 64, 2);
        EXPECT_NEAR(ink.top() + ink.height() / 2.0, 64, 2);
        // Drawn at 0.8 of the side: the ink nearly fills the square without touching its edges.
        EXPECT_GT(ink.width(), 64);
        EXPECT_LT(ink.width(), 128);
    }
}

TEST(Glyphs, TheCacheEmptiesPastFourHundredEntries) {
    const ImageRef early = Glyphs::emoji("\U0001F41F", 16);
    ASSERT_TRUE(early);
    EXPECT_EQ(Glyphs::emoji("\U0001F41F", 16), early);
    // 400 more distinct entries push the cache past its bound, whatever it held before.
    for (int i = 0; i < 400; ++i) {
        const std::string number = std::to_string(i);
        ASSERT_TRUE(Glyphs::emoji("g" + number, 2));
    }
    const ImageRef again = Glyphs::emoji("\U0001F41F", 16);
    ASSERT_TRUE(again);
    EXPECT_NE(again, early);
    EXPECT_EQ(*again, *early) << "drawn again the same";
}

}  // namespace
