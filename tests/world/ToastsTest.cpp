/*
 * Checks where Toasts places its chips on a 1920 × 1050 visible area as they age, how a stack of
 * several chips is laid out, the cap on how many are kept, and when they expire. It also checks
 * what show renders. Most tests push Toast values straight into list with a chosen age and life,
 * then read the sprites that appendSprites emits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>

#include "ArtPixels.h"
#include "support/OffscreenGui.h"
#include "world/Toasts.h"

namespace {

const Rect visible{0, 0, 1920, 1050};

// The image is drawn at twice the 200 × 40 point size, as show also does.
Toasts::Toast chip(std::int64_t key, double age, double life) {
    return {key, std::make_shared<QImage>(400, 80, QImage::Format_ARGB32_Premultiplied), {200, 40}, age, life, {}};
}

// Expects exactly one sprite, and returns an empty one instead of indexing an empty vector.
Sprite only(const Toasts& toasts) {
    std::vector<Sprite> sprites;
    toasts.appendSprites(sprites, visible);
    EXPECT_EQ(sprites.size(), 1u);
    return sprites.empty() ? Sprite{} : sprites[0];
}

TEST(Toasts, SlideInRestAndSlideOut) {
    struct Row {
        double age;
        double x;
        float opacity;
    };
    const double life = 3;
    // At rest the chip's left edge is 1920 − 200 − 16 = 1704, and it starts off-screen at 1944,
    // 240 further right. Halfway through the 0.25 s slide-in only 0.125 of the 240 remains. At
    // 2.85 of a 3 s life it is halfway out at half opacity.
    const Row rows[] = {
        {0, 1944, 1}, {0.125, 1704 + 240 * 0.125, 1}, {0.25, 1704, 1}, {2.0, 1704, 1}, {2.85, 1704 + 240 * 0.5, 0.5f}, {3, 1944, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.age);
        Toasts toasts;
        toasts.list.push_back(chip(5, row.age, life));
        const Sprite s = only(toasts);
        EXPECT_NEAR(s.frame.x, row.x, 1e-9);
        EXPECT_EQ(s.frame.y, 988);
        EXPECT_EQ(s.frame.w, 200);
        EXPECT_EQ(s.frame.h, 40);
        EXPECT_NEAR(s.opacity, row.opacity, 1e-6);
        EXPECT_EQ(s.z, 90);
        EXPECT_EQ(s.rotation, 0);
        EXPECT_EQ(s.key, 5);
        EXPECT_EQ(s.target, SpriteTarget::front);
    }
}

TEST(Toasts, StackOldestOnTop) {
    Toasts toasts;
    toasts.list.push_back(chip(1, 1, 3));
    toasts.list.push_back(chip(2, 1, 3));
    std::vector<Sprite> sprites;
    toasts.appendSprites(sprites, visible);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].key, 1);
    EXPECT_EQ(sprites[0].frame.y, 988);
    // The second chip sits one chip height plus 6 (40 + 6 = 46) below the first.
    EXPECT_EQ(sprites[1].frame.y, 988 - 46);
}

// At most five toasts are kept. A new one drops the oldest at once and joins the end with age 0.
TEST(Toasts, ASixthPushesTheOldestOutAtOnce) {
    Toasts toasts;
    for (int i = 0; i < 5; ++i) toasts.show("toast " + std::to_string(i), 3);
    ASSERT_EQ(toasts.list.size(), 5u);
    const std::int64_t second = toasts.list[1].key;
    toasts.show("sixth", 3);
    ASSERT_EQ(toasts.list.size(), 5u);
    EXPECT_EQ(toasts.list[0].key, second);
    EXPECT_EQ(toasts.list[4].age, 0);
}

// With a 0.2 s life the slide-out starts before the slide-in ends, so the chip never reaches x =
// 1704.
TEST(Toasts, AShortLifeNeverSettles) {
    Toasts toasts;
    toasts.list.push_back(chip(1, 0, 0.2));
    double leftmost = 1e9;
    for (int i = 0; i <= 20; ++i) {
        toasts.list[0].age = 0.01 * i;
        leftmost = std::min(leftmost, only(toasts).frame.x);
    }
    EXPECT_GT(leftmost, 1704 + 1);
}

TEST(Toasts, WithoutAScreenNothingIsDrawnButToastsExpire) {
    Toasts toasts;
    toasts.show("Mewbarrow is here", 1.0);
    ASSERT_EQ(toasts.list.size(), 1u);
    EXPECT_EQ(toasts.list[0].life, 1.0);
    std::vector<Sprite> sprites;
    toasts.appendSprites(sprites, std::nullopt);
    EXPECT_TRUE(sprites.empty());
    toasts.update(0.6);
    toasts.update(0.4);
    // A toast is removed only once its age passes its life. Reaching it exactly is not enough.
    EXPECT_EQ(toasts.list.size(), 1u) << "age = life still shows";
    toasts.update(0.01);
    EXPECT_TRUE(toasts.list.empty());
}

TEST(Toasts, ShowMakesAChipOrNothing) {
    Toasts toasts;
    toasts.show("A name that is far too long " + std::string(400, 'x'), 3);
    EXPECT_TRUE(toasts.list.empty());
    toasts.show("Mewbarrow", 3);
    ASSERT_EQ(toasts.list.size(), 1u);
    const Toasts::Toast& t = toasts.list[0];
    ASSERT_TRUE(t.image);
    EXPECT_EQ(t.image->width(), static_cast<int>(2 * t.size.width));
    // Colour of the toast fill, probed 16 image pixels in from the left edge at half height.
    EXPECT_TRUE(ArtPixels::near(t.image->pixelColor(16, t.image->height() / 2), 42, 33, 64, 2)) << "the toast fill";
}

}  // namespace
