// Set-up of the GL renderer: preparation once, the failure paths, render targets and their
// cache, the sizes it accepts, and GL names let go of on another thread.

#include "RendererFixture.h"

#include "model/CatCoats.h"
#include "render/gpu/CatPreview.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// The cat's parts, counting how often they are built.
GpuCatRenderer::Options countingOptions(int& builds) {
    // Each call to buildMesh bumps the caller's counter, so tests can check that the mesh was
    // built exactly once or never. The lambda captures builds by reference, so that int must
    // outlive any use of these options by the renderer.
    GpuCatRenderer::Options options;
    options.buildMesh = [&builds] {
        ++builds;
        return catParts();
    };
    return options;
}

// Only the coat is set, taken from the first entry of CatCoats::all(); that list must not be
// empty. Every other DNA field keeps its default.
DNA gingerDNA() {
    DNA dna;
    dna.coat = CatCoats::all().front().coat;
    return dna;
}

}  // namespace

class GpuRenderer : public RendererFixture {};

TEST_F(GpuRenderer, PreparesOnce) {
    int builds = 0;
    REQUIRE_READY(countingOptions(builds));
    EXPECT_FALSE(renderer->failed());
    // REQUIRE_READY has already prepared the renderer and built the mesh once. Two more prepare()
    // calls must reuse that work, so builds stays at 1.
    renderer->prepare();
    renderer->prepare();
    EXPECT_EQ(builds, 1);
}

// The world starts the preparation and goes on: the mesh is built on the render thread, once,
// and preparing() says when it has ended, whether it worked or not.
class GpuRendererInBackground : public RendererFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GpuRendererInBackground, StartPreparingLeavesTheCallerAndEndsReadyOrFailed) {
    // With true, the eye program's fragment source gets a function that cannot compile, so
    // preparation must end failed. With false, the sources are left as they are, and the same
    // steps must end ready.
    const bool broken = GetParam();
    int builds = 0;
    GpuCatRenderer::Options options = countingOptions(builds);
    // The broken case logs a compile failure; an empty sink keeps it out of the test output.
    options.log = [](const std::string&) {};
    if (broken)
        options.editSource = [](CatProgram program, std::string&, std::string& fragment) {
            if (program == CatProgram::eye) fragment += "\nvoid broken() { undeclaredThing = 1.0; }\n";
        };
    start(options);
    if (!renderer->hasDevice()) GTEST_SKIP() << "no OpenGL context";
    // The render thread is held, so the preparation can only be queued when the call returns.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // The posted job blocks the render thread until release is set. This keeps the queued
    // preparation from finishing before the checks that follow, so preparing() is true and
    // isReady() is false at that moment.
    ASSERT_TRUE(renderer->post([released] { released.wait(); }));
    renderer->startPreparing();
    EXPECT_TRUE(renderer->preparing());
    EXPECT_FALSE(renderer->isReady());
    // A second start while one is pending must not queue another. In the working case, builds
    // ending at 1 proves that it did not.
    renderer->startPreparing();  // queued once
    release.set_value();
    // The loop polls for up to two minutes, so the test cannot hang. If preparation never ends,
    // the EXPECT_FALSE below fails.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (renderer->preparing() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(renderer->preparing());
    EXPECT_EQ(renderer->isReady(), !broken);
    EXPECT_EQ(renderer->failed(), broken);
    // The compile failure stops preparation before buildMesh runs, so the broken case builds
    // nothing.
    EXPECT_EQ(builds, broken ? 0 : 1);
    // Once preparation has ended, in either state, startPreparing does not start it again.
    renderer->startPreparing();
    EXPECT_FALSE(renderer->preparing());
}

INSTANTIATE_TEST_SUITE_P(Shaders, GpuRendererInBackground, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Broken" : "Working"; });

TEST_F(GpuRenderer, BrokenShaderLogsOneLineAndNeverPrepares) {
    int builds = 0;
    std::vector<std::string> lines;
    GpuCatRenderer::Options options = countingOptions(builds);
    options.log = [&lines](const std::string& line) { lines.push_back(line); };
    // The appended function assigns to an undeclared name, so only the eye fragment shader fails
    // to compile.
    options.editSource = [](CatProgram program, std::string&, std::string& fragment) {
        if (program == CatProgram::eye) fragment += "\nvoid broken() { undeclaredThing = 1.0; }\n";
    };
    start(options);
    if (!renderer->hasDevice()) GTEST_SKIP() << "no OpenGL context";
    renderer->prepare();
    EXPECT_TRUE(renderer->failed());
    EXPECT_FALSE(renderer->isReady());
    EXPECT_EQ(builds, 0);
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "Mewbarrow: cat shaders failed to compile: ";
    // rfind with position 0 can only match at the start, so this checks that the line begins with
    // the prefix.
    EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    // At least five characters must follow the prefix, so the line carries some compiler detail
    // beyond the fixed text.
    EXPECT_GT(lines[0].size(), prefix.size() + 4);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    // A second prepare after a failure neither logs again nor tries to build the mesh.
    renderer->prepare();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(builds, 0);
    // Nothing draws: the portrait of a failed renderer is missing.
    EXPECT_EQ(CatPreview::portrait(gingerDNA(), 66), nullptr);
}

TEST_F(GpuRenderer, WithoutADeviceNothingIsMade) {
    int builds = 0;
    GpuCatRenderer::Options options = countingOptions(builds);
    // With noDevice there is no GL context. Every entry point must answer with null, zero or
    // false, and the renderer is still not counted as failed.
    options.noDevice = true;
    start(options);
    renderer->prepare();
    EXPECT_FALSE(renderer->isReady());
    EXPECT_FALSE(renderer->failed());
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(renderer->maxCanvas(), 0);
    EXPECT_EQ(renderer->makeTargets(64), nullptr);
    EXPECT_EQ(renderer->targetsFor(64), nullptr);
    EXPECT_EQ(CatPreview::portrait(gingerDNA(), 66), nullptr);
    // The null portrait is not stored, so the preview cache stays empty.
    EXPECT_EQ(CatPreview::cacheSize(), 0u);
    EXPECT_FALSE(renderer->runOnRenderThread([] {}));
}

TEST_F(GpuRenderer, TargetsAreTwiceTheCanvasWithTwoLevelsAndFourSamples) {
    REQUIRE_READY();
    // A 64 pixel canvas must give a 128 wide colour texture with a 64 wide level 1 and a max level
    // of 1. The multisampled colour renderbuffer is also 128 wide, and both renderbuffers use 4
    // samples.
    const CatRenderer::Targets targets = renderer->makeTargets(64);
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->size, 64);
    struct Seen {
        GLint level0 = 0, level1 = 0, maxLevel = 0, format = 0;
        GLint samplesWidth = 0, samples = 0, samplesFormat = 0, depthSamples = 0, depthFormat = 0;
    } seen;
    // GL queries need the context that is current on the render thread. The fields of seen are
    // read right after the call returns, so it must have run the lambda by then.
    ASSERT_TRUE(renderer->runOnRenderThread([&] {
        glBindTexture(GL_TEXTURE_2D, targets->color);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &seen.level0);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &seen.level1);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &seen.format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &seen.maxLevel);
        // The bindings are reset to 0 so that later jobs on the render thread do not find this
        // texture or renderbuffer still bound.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, targets->samples);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &seen.samplesWidth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &seen.samples);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &seen.samplesFormat);
        glBindRenderbuffer(GL_RENDERBUFFER, targets->depth);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &seen.depthSamples);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &seen.depthFormat);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }));
    EXPECT_EQ(seen.level0, 128);
    EXPECT_EQ(seen.level1, 64);
    EXPECT_EQ(seen.maxLevel, 1);
    EXPECT_EQ(seen.format, GL_RGBA8);
    EXPECT_EQ(seen.samplesWidth, 128);
    EXPECT_EQ(seen.samples, 4);
    EXPECT_EQ(seen.samplesFormat, GL_RGBA8);
    EXPECT_EQ(seen.depthSamples, 4);
    EXPECT_EQ(seen.depthFormat, GL_DEPTH_COMPONENT32F);
}

TEST_F(GpuRenderer, TargetCacheKeepsTenSizes) {
    REQUIRE_READY();
    const CatRenderer::Targets first = renderer->targetsFor(64);
    ASSERT_TRUE(first);
    EXPECT_EQ(renderer->targetsFor(64), first);
    // Together with 64, sizes 1 to 9 fill the cache to ten entries. Asking for 64 again is then a
    // hit and returns the same pointer.
    for (int size = 1; size <= 9; ++size) ASSERT_TRUE(renderer->targetsFor(size));
    EXPECT_EQ(renderer->cachedTargetSizes().size(), 10u);
    EXPECT_EQ(renderer->targetsFor(64), first);
    // An eleventh size clears the whole cache rather than dropping one entry, so only 20 is left.
    ASSERT_TRUE(renderer->targetsFor(20));
    EXPECT_EQ(renderer->cachedTargetSizes(), std::vector<int>{20});
    // The old entry is gone: asking again makes new targets.
    EXPECT_NE(renderer->targetsFor(64), first);
}

TEST_F(GpuRenderer, RefusesSizesOutOfRange) {
    REQUIRE_READY();
    // maxCanvas must lie in (256, 2048] and be at most half of each device limit, because targets
    // are twice the canvas size.
    const int max = renderer->maxCanvas();
    EXPECT_GT(max, 256);
    EXPECT_LE(max, 2048);
    const GlContext::Info info = *renderer->deviceInfo();
    EXPECT_LE(max, info.maxTextureSize / 2);
    EXPECT_LE(max, info.maxRenderbufferSize / 2);
    const CatRenderer::Targets valid = renderer->makeTargets(16);
    ASSERT_TRUE(valid);
    // Zero, a negative size, one past the maximum, and INT_MAX (whose doubled size does not fit in
    // an int) are each refused by every entry point.
    for (int size : {0, -1, max + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(renderer->makeTargets(size), nullptr);
        EXPECT_EQ(renderer->targetsFor(size), nullptr);
        CatDrawRequest request;
        request.size = size;
        request.pixelsPerUnit = 10.0f;
        // The targets are valid, yet the request's own size is out of range, so nothing is drawn.
        EXPECT_EQ(renderer->renderNow(request, std::nullopt, valid), nullptr);
        EXPECT_EQ(CatPreview::portrait(gingerDNA(), size), nullptr);
    }
    // None of the refused portraits entered the preview cache.
    EXPECT_EQ(CatPreview::cacheSize(), 0u);
    // Targets made for another size are refused too.
    CatDrawRequest request;
    request.size = 32;
    request.pixelsPerUnit = 10.0f;
    // The valid targets were made for 16, so a request for 32 is refused.
    EXPECT_EQ(renderer->renderNow(request, std::nullopt, valid), nullptr);
}

TEST_F(GpuRenderer, IndexRangesFollowEachOther) {
    CatMeshData uploaded;
    GpuCatRenderer::Options options;
    options.buildMesh = [&uploaded] {
        // The lambda keeps a copy of the uploaded parts so that each range can be checked against
        // its own index list.
        uploaded = catParts();
        return uploaded;
    };
    REQUIRE_READY(options);
    const GpuCatRenderer::MeshRanges r = renderer->ranges();
    // The four parts sit back to back in one index buffer, in the order fur, eye, whisker, collar.
    // Each range begins where the previous one ends, and the last one ends at indexCount.
    EXPECT_EQ(r.fur.lower, 0u);
    EXPECT_EQ(r.fur.count(), uploaded.furIndices.size());
    EXPECT_EQ(r.eye.lower, r.fur.upper);
    EXPECT_EQ(r.eye.count(), uploaded.eyeIndices.size());
    EXPECT_EQ(r.whisker.lower, r.eye.upper);
    EXPECT_EQ(r.whisker.count(), uploaded.whiskerIndices.size());
    EXPECT_EQ(r.collar.lower, r.whisker.upper);
    EXPECT_EQ(r.collar.count(), uploaded.collarIndices.size());
    EXPECT_EQ(r.collar.upper, r.indexCount);
    EXPECT_GT(r.eye.count(), 0u);
    EXPECT_GT(r.whisker.count(), 0u);
    EXPECT_GT(r.collar.count(), 0u);
}

// Targets let go of on this thread keep their GL names until the render thread deletes them,
// before its next job.
TEST_F(GpuRenderer, TargetsDroppedElsewhereAreDeletedOnTheRenderThread) {
    REQUIRE_READY();
    CatRenderer::Targets targets = renderer->makeTargets(16);
    ASSERT_TRUE(targets);
    // The GL names are copied before reset(), because targets is null afterwards.
    const GLuint texture = targets->color, samples = targets->samples, fbo = targets->drawFbo;
    bool alive = false;
    ASSERT_TRUE(renderer->runOnRenderThread([&] { alive = glIsTexture(texture) && glIsRenderbuffer(samples); }));
    EXPECT_TRUE(alive);
    // The reset happens on the test thread, which has no current context. The next render-thread
    // job must then find all three names deleted.
    targets.reset();
    bool gone = false;
    ASSERT_TRUE(renderer->runOnRenderThread(
        [&] { gone = !glIsTexture(texture) && !glIsRenderbuffer(samples) && !glIsFramebuffer(fbo); }));
    EXPECT_TRUE(gone);
}

TEST_F(GpuRenderer, ImagesAreNewEachTimeAndRepeatExactly) {
    REQUIRE_READY();
    const CatRenderer::Targets targets = renderer->targetsFor(48);
    ASSERT_TRUE(targets);
    CatDrawRequest request;
    request.coat = CatCoats::all().front().coat;
    request.size = 48;
    request.pixelsPerUnit = 24.0f;
    request.origin = {0.6f, 0.15f};
    request.shells = 2;
    // Each render is compared twice. Pointer inequality of a and again shows that each call makes
    // a new image, while *a == *again compares pixels. The yaw change in between must show up in
    // the pixels.
    const ImageRef a = renderer->renderNow(request, std::nullopt, targets);
    request.yaw = 1.2f;
    const ImageRef turned = renderer->renderNow(request, std::nullopt, targets);
    request.yaw = 0.0f;
    const ImageRef again = renderer->renderNow(request, std::nullopt, targets);
    ASSERT_TRUE(a && turned && again);
    EXPECT_NE(a, again);
    EXPECT_TRUE(*a == *again);
    // Level 1 is made anew for each image, never left from the one before.
    EXPECT_FALSE(*a == *turned);
}

TEST_F(GpuRenderer, ShutdownEndsEverything) {
    REQUIRE_READY();
    CatRenderer::Targets held = renderer->makeTargets(16);
    renderer->shutdown();
    // A second shutdown() is a no-op.
    renderer->shutdown();
    EXPECT_FALSE(renderer->isReady());
    EXPECT_EQ(renderer->makeTargets(16), nullptr);
    EXPECT_FALSE(renderer->runOnRenderThread([] {}));
    CatDrawRequest request;
    request.size = 16;
    // Targets made before shutdown() no longer let renderNow draw.
    EXPECT_EQ(renderer->renderNow(request, std::nullopt, held), nullptr);
    held.reset();  // after the context has gone: nothing to delete, nothing to abort
}
