// Live images of a walking cat through the GL renderer on its own thread, on the software
// profile where Mesa's rasteriser draws.

#include "RendererFixture.h"

#include "motion/CatAnimator.h"
#include "motion/CatRig.h"
#include "Ginger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kLiveSize = 96;
constexpr float kLivePpu = 40.0f;

class LiveGl : public RendererFixture {
protected:
    GpuCatRenderer::Options liveOptions() {
        GpuCatRenderer::Options options = coarseOptions();
        options.liveClock = [this] { return now; };
        return options;
    }
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
};

// The walking cat's checks, from the skeleton the image was drawn with.
void checkWalkingCat(const QImage& image, const CatDrawRequest& request, const CatSkeleton& k, int call) {
    SCOPED_TRACE("call " + std::to_string(call));
    ASSERT_EQ(image.width(), kLiveSize);
    const glm::vec3 middle = 0.5f * (k.pelvis + k.chest);
    const glm::ivec2 trunk = pixelOf(canvasPoint(request, middle));
    EXPECT_EQ(alphaAt(image, trunk.x, trunk.y), 255);

    const glm::ivec2 back = pixelOf(canvasPoint(request, middle + glm::vec3(0.0f, 0.1f, 0.0f)));
    glm::ivec3 sum(0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += glm::ivec3(pixelAt(image, back.x + dx, back.y + dy));
    EXPECT_GT(sum.r, sum.g);
    EXPECT_GT(sum.g, sum.b);

    // The near paws are the two nearer the viewer (+z).
    ASSERT_EQ(k.feetCount, 4u);
    float ground = 0.0f;
    for (const glm::vec3& foot : k.feet)
        if (foot.z > 0.0f) ground = std::max(ground, canvasPoint(request, {foot.x, foot.y, foot.z}).y);
    int below = 0, border = 0;
    for (int y = 0; y < kLiveSize; ++y)
        for (int x = 0; x < kLiveSize; ++x) {
            const bool opaque = alphaAt(image, x, y) > 128;
            below += opaque && static_cast<float>(y) > ground + 2.0f;
            border += opaque && (x == 0 || y == 0 || x == kLiveSize - 1 || y == kLiveSize - 1);
        }
    EXPECT_EQ(below, 0);
    EXPECT_EQ(border, 0);
}

TEST_F(LiveGl, WalkingCatPublishesCheckedImagesInOrder) {
    REQUIRE_READY(liveOptions());
    const LiveProfile& profile = renderer->liveProfile();
    const std::optional<GlContext::Info> info = renderer->deviceInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(profile.software, info->software);
    if (!info->software) GTEST_SKIP() << "the software profile needs Mesa's rasteriser";
    EXPECT_EQ(profile.supersampling, 1);

    CatAnimator animator(7);
    CatInputs inputs;
    inputs.requestedClip = CatClip::gait;
    inputs.speed = 1.0f;
    inputs.moving = true;

    CatRenderSlot slot;
    std::uint64_t seen = 0;
    int pictures = 0;
    for (int call = 0; call < 12; ++call) {
        for (int step = 0; step < 4; ++step) animator.update(1.0f / 60.0f, inputs);
        CatDrawRequest request;
        request.pose = animator.pose;
        request.yaw = animator.yaw;
        request.coat = solidCoat(kGinger);
        request.size = kLiveSize;
        request.pixelsPerUnit = kLivePpu;
        request.origin = {0.5f, 0.17f};
        request.shadow = 1.0f;
        request.shells = 13;
        const CatSkeleton k = CatRig::solve(request.pose, request.yaw, 0.0f, request.build);

        now += 1h;  // past any limit the profile sets, whatever the image cost
        renderer->renderLive(request, k, {0.0, 0.0}, slot);
        LiveRenderer::waitIdle(slot);
        ASSERT_NE(slot.image, nullptr);
        ASSERT_TRUE(slot.skeleton);
        EXPECT_EQ(slot.generation, call == 0 ? 1u : static_cast<std::uint64_t>(call));
        if (slot.generation == seen) continue;
        seen = slot.generation;
        checkWalkingCat(*slot.image, request, *slot.skeleton, call);
        if (pictures < 6) {
            char name[32];
            std::snprintf(name, sizeof name, "walk_%02d.png", pictures++);
            EXPECT_TRUE(writePicture(*slot.image, name));
        }
    }
    const LiveStatistics s = renderer->liveStatistics();
    EXPECT_EQ(s.firstImageWaits, 1u);
    EXPECT_EQ(s.published, 10u);
    EXPECT_EQ(s.skipped, 0u);
    EXPECT_GT(s.gpuMilliseconds, 0.0);
    EXPECT_NE(renderer->liveReport().find("software"), std::string::npos);
}

TEST_F(LiveGl, WithoutADeviceNothingIsDrawn) {
    GpuCatRenderer::Options options;
    options.noDevice = true;
    start(options);
    CatRenderSlot slot;
    CatDrawRequest request;
    request.size = kLiveSize;
    request.pixelsPerUnit = kLivePpu;
    renderer->renderLive(request, CatSkeleton{}, {1.0, 2.0}, slot);
    EXPECT_EQ(slot.generation, 0u);
    EXPECT_EQ(slot.image, nullptr);
}

// Sizes the renderer refuses leave the slot as it was, and a later good size still draws, on the
// next call: after a first image that brought nothing, no call waits again for a while.
TEST_F(LiveGl, RefusedSizesPublishNothing) {
    REQUIRE_READY();
    CatRenderSlot slot;
    CatDrawRequest request;
    request.pixelsPerUnit = kLivePpu;
    request.shells = 2;
    for (int size : {0, -1, renderer->maxCanvas() + 1}) {
        request.size = size;
        renderer->renderLive(request, CatSkeleton{}, {}, slot);
        EXPECT_EQ(slot.generation, 0u) << size;
    }
    request.size = 16;
    // The image comes on the call after its job finished; on a loaded machine the driver can
    // take longer than the backend's one-second fence wait, and the job is then posted again.
    renderer->renderLive(request, CatSkeleton{}, {}, slot);
    for (int call = 0; call < 10 && slot.generation == 0; ++call) {
        LiveRenderer::waitIdle(slot);
        renderer->renderLive(request, CatSkeleton{}, {}, slot);
    }
    EXPECT_EQ(slot.generation, 1u);
    EXPECT_EQ(renderer->liveStatistics().firstImageWaits, 1u);
}

}  // namespace
