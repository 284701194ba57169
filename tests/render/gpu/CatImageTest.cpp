// The whole cat drawn through the renderer, checked for structure: where it covers, where it
// stands, which way its faces wind, what colour its back is.

#include "RendererFixture.h"

#include "model/CatCoats.h"
#include "render/CatCamera.h"
#include "Ginger.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kSize = 128;
constexpr float kPpu = 60.0f;


const RGB kGrey{0.55, 0.55, 0.55};

CatDrawRequest sideView(const CatCoat& coat) {
    CatDrawRequest request;
    request.coat = coat;
    request.size = kSize;
    request.pixelsPerUnit = kPpu;
    request.origin = {0.6f, 0.14f};
    request.yaw = 0.0f;
    request.shadow = 0.0f;
    request.shells = 2;
    return request;
}

CatDrawRequest desktopView(const CatCoat& coat) {
    CatDrawRequest request = sideView(coat);
    request.yaw = 0.42f;
    request.shadow = 1.0f;
    request.origin = {0.5f, 0.17f};
    return request;
}


// The share of the pixels either image covers that differ by more than 8 levels in a channel.
double differingShare(const QImage& a, const QImage& b) {
    int pixels = 0, differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const glm::ivec4 p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            if (p.a == 0 && q.a == 0) continue;
            ++pixels;
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(p[c] - q[c]));
            differing += worst > 8;
        }
    return pixels ? static_cast<double>(differing) / pixels : 0.0;
}

glm::dvec3 meanColour(const QImage& image, glm::ivec2 centre) {
    glm::dvec3 sum(0.0);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const glm::ivec4 p = pixelAt(image, centre.x + dx, centre.y + dy);
            sum += glm::dvec3(p.r, p.g, p.b) / 255.0;
        }
    return sum / 25.0;
}

}  // namespace

class CatImage : public RendererFixture {};

// One case: the full mesh is built once for all of these checks.
TEST_F(CatImage, FullCatCoversStandsAndWindsAsDesigned) {
    GpuCatRenderer::Options options;  // the whole cat
    REQUIRE_READY(options);
    const CatRenderer::Targets targets = renderer->targetsFor(kSize);
    ASSERT_TRUE(targets);

    const CatDrawRequest side = sideView(solidCoat(kGinger));
    const ImageRef sideImage = renderer->renderNow(side, std::nullopt, targets);
    ASSERT_TRUE(sideImage);
    const QImage& image = *sideImage;
    ASSERT_EQ(image.width(), kSize);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(writePicture(image, "cat_side.png"));

    const CatDrawRequest live = desktopView(solidCoat(kGinger));
    const ImageRef liveImage = renderer->renderNow(live, std::nullopt, targets);
    ASSERT_TRUE(liveImage);
    EXPECT_TRUE(writePicture(*liveImage, "cat_live.png"));

    for (const QImage* picture : {&image, liveImage.get()})
        for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
            EXPECT_EQ(alphaAt(*picture, x, y), 0) << x << "," << y;

    // Everything drawn lies inside the projected bounding box of the cat, plus 2 px.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (float x : {-1.1f, 0.75f})
        for (float y : {-0.03f, 0.8f})
            for (float z : {-0.4f, 0.4f}) {
                const glm::vec2 p = canvasPoint(side, {x, y, z});
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
    int outside = 0, covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (alphaAt(image, x, y) == 0) continue;
            ++covered;
            outside += x + 1 < lo.x - 2.0f || x > hi.x + 2.0f || y + 1 < lo.y - 2.0f || y > hi.y + 2.0f;
        }
    EXPECT_GT(covered, 1500);
    EXPECT_EQ(outside, 0);

    // The skin shell covers the body: the middle of the trunk and every pixel at least 3 px
    // from an uncovered one are opaque; strands only fringe it.
    const glm::ivec2 trunk = pixelOf(canvasPoint(side, {0.0f, 0.43f, 0.0f}));
    EXPECT_EQ(alphaAt(image, trunk.x, trunk.y), 255);
    int translucent = 0;
    for (int y = 3; y < kSize - 3; ++y)
        for (int x = 3; x < kSize - 3; ++x) {
            bool inside = true;
            for (int dy = -3; dy <= 3 && inside; ++dy)
                for (int dx = -3; dx <= 3 && inside; ++dx) inside = alphaAt(image, x + dx, y + dy) > 0;
            translucent += inside && alphaAt(image, x, y) != 255;
        }
    EXPECT_EQ(translucent, 0);

    // It stands on its ground line: nothing solid below the near paws.
    const float ground = canvasPoint(side, {0.0f, 0.0f, 0.1f}).y;
    int below = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) below += alphaAt(image, x, y) > 128 && y > ground + 2.0f;
    EXPECT_EQ(below, 0);

    // The coat on the back: ginger is red over green over blue; grey keeps them together.
    const glm::ivec2 back = pixelOf(canvasPoint(side, {-0.1f, 0.55f, 0.1f}));
    const glm::dvec3 ginger = meanColour(image, back);
    EXPECT_GT(ginger.r, ginger.g);
    EXPECT_GT(ginger.g, ginger.b);
    const ImageRef greyImage = renderer->renderNow(sideView(solidCoat(kGrey)), std::nullopt, targets);
    ASSERT_TRUE(greyImage);
    const glm::dvec3 grey = meanColour(*greyImage, back);
    EXPECT_NEAR(grey.r, grey.g, 0.08);
    EXPECT_NEAR(grey.g, grey.b, 0.08);
    EXPECT_NEAR(grey.r, grey.b, 0.08);
}

TEST_F(CatImage, CullingBackFacesHidesNothingVisible) {
    const auto drawWith = [this](GpuCatRenderer::Culling culling) -> QImage {
        GpuCatRenderer::Options options = coarseOptions();
        options.culling = culling;
        GpuCatRenderer gpu(options);
        if (!gpu.hasDevice()) return {};
        gpu.prepare();
        const ImageRef image = gpu.renderNow(sideView(solidCoat(kGinger)), std::nullopt, gpu.makeTargets(kSize));
        gpu.shutdown();
        return image ? *image : QImage();
    };
    const QImage back = drawWith(GpuCatRenderer::Culling::back);
    if (back.isNull()) GTEST_SKIP() << "no OpenGL context";
    const QImage none = drawWith(GpuCatRenderer::Culling::none);
    const QImage front = drawWith(GpuCatRenderer::Culling::front);
    ASSERT_FALSE(none.isNull());
    ASSERT_FALSE(front.isNull());
    EXPECT_LT(differingShare(back, none), 0.02);
    EXPECT_GT(differingShare(back, front), 0.20);
}
