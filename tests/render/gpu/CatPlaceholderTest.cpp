#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "model/CatCoats.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "render/gpu/CatPlaceholder.h"

// The stick figure that stands in for the furred cat, and its hand-off timing.

namespace {

CatDrawRequest standing(int size, glm::vec2 origin) {
    CatDrawRequest r;
    r.pose = CatClips::stand(0.0f);
    r.build = CatBuild::adult();
    r.coat = CatCoats::all().front().coat;
    r.size = size;
    r.pixelsPerUnit = 216;
    r.origin = origin;
    return r;
}

TEST(CatPlaceholder, TheFirstImageIsPublishedAtOnceAndLaterOnesOneCallLate) {
    const CatDrawRequest r = standing(656, {0.5f, 0.17f});
    const CatSkeleton k = CatRig::solve(r.pose, 0, 0, r.build);
    CatRenderSlot slot;
    CatPlaceholder::renderLive(r, k, {10, 20}, slot);
    EXPECT_EQ(slot.generation, 1u);
    ASSERT_TRUE(slot.image);
    EXPECT_EQ(slot.frameOrigin, (Point{10, 20}));
    const ImageRef first = slot.image;

    CatPlaceholder::renderLive(r, k, {11, 20}, slot);
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(slot.image, first);
    EXPECT_EQ(slot.frameOrigin, (Point{10, 20}));

    CatPlaceholder::renderLive(r, k, {12, 20}, slot);
    EXPECT_EQ(slot.generation, 2u);
    EXPECT_NE(slot.image, first);
    EXPECT_EQ(slot.frameOrigin, (Point{11, 20}));  // the origin the image was asked for

    CatRenderSlot refused;
    CatPlaceholder::renderLive(standing(0, {0.5f, 0.17f}), k, {0, 0}, refused);
    EXPECT_EQ(refused.generation, 0u);
    EXPECT_FALSE(refused.image);
}

TEST(CatPlaceholder, TheFigureStandsOnTheOriginInTheCoatsColour) {
    const CatDrawRequest r = standing(320, {0.5f, 0.17f});
    const CatSkeleton k = CatRig::solve(r.pose, 0, 0, r.build);
    const QImage image = CatPlaceholder::draw(r, k);
    ASSERT_EQ(image.width(), 320);
    ASSERT_EQ(image.height(), 320);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(319, 0)), 0);

    // Body point p lands at origin x size + pixelsPerUnit x (p.x, p.y - 0.13 p.z) from the
    // bottom-left; the chest's disc is there, in the coat's base colour.
    auto pixelOf = [&](const glm::vec3& p) {
        const double x = r.origin.x * r.size + r.pixelsPerUnit * p.x;
        const double y = r.origin.y * r.size + r.pixelsPerUnit * (p.y - 0.13 * p.z);
        return image.pixelColor(static_cast<int>(x), static_cast<int>(r.size - y));
    };
    const QColor chest = pixelOf(k.chest);
    EXPECT_EQ(chest.alpha(), 255);
    EXPECT_NEAR(chest.redF(), r.coat.base.r, 0.01);
    EXPECT_NEAR(chest.greenF(), r.coat.base.g, 0.01);
    EXPECT_NEAR(chest.blueF(), r.coat.base.b, 0.01);
    EXPECT_EQ(pixelOf(k.headCenter).alpha(), 255);
    EXPECT_EQ(pixelOf(k.pelvis).alpha(), 255);
    EXPECT_GT(pixelOf(k.feet[0]).alpha(), 0);

    // Nothing below the ground line but the round ends of the legs.
    int inkBelow = 0;
    const int ground = static_cast<int>(r.size - r.origin.y * r.size);
    for (int y = ground + 16; y < r.size; ++y)
        for (int x = 0; x < r.size; ++x) inkBelow += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_EQ(inkBelow, 0);
}

} // namespace
