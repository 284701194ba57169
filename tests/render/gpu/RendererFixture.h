#pragma once

// A GpuCatRenderer installed as the shared renderer for one test, shut down and replaced
// afterwards. Most tests take the coarse mesh: CTest runs every case in its own process, and the
// full build would be paid in each.

#include "render/CatMeshBuilder.h"
#include "render/gpu/GpuCatRenderer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <memory>
#include <optional>

// Appends ears, eyes, whiskers and collar, in the order the program builds them.
inline void appendCatParts(CatMeshData& mesh) {
    for (float side : {-1.0f, 1.0f}) CatMeshBuilder::buildEar(side, mesh);
    for (float side : {-1.0f, 1.0f}) CatMeshBuilder::buildEye(side, mesh);
    CatMeshBuilder::buildWhiskers(mesh);
    CatMeshBuilder::buildCollar(mesh);
}

// The whole cat on a coarse body grid.
inline CatMeshData coarseCat() {
    CatMeshData mesh;
    CatMeshBuilder::buildBody(0.02f, mesh);
    appendCatParts(mesh);
    return mesh;
}

// Ears, eyes, whiskers and collar without the body: every index range filled, at a fraction of
// the cost, for tests that never look at the cat's shape.
inline CatMeshData catParts() {
    CatMeshData mesh;
    appendCatParts(mesh);
    return mesh;
}

class RendererFixture : public ::testing::Test {
protected:
    // Makes and installs the renderer; the cat's parts unless `options` brings a mesh.
    GpuCatRenderer& start(GpuCatRenderer::Options options = partsOptions()) {
        auto made = std::make_unique<GpuCatRenderer>(std::move(options));
        renderer = made.get();
        previous = CatRenderer::install(std::move(made));
        installed = true;
        return *renderer;
    }

    // Starts and prepares; skips the test on a machine without GL.
    bool startReady(GpuCatRenderer::Options options = partsOptions()) {
        start(std::move(options));
        if (!renderer->hasDevice()) return false;
        renderer->prepare();
        EXPECT_TRUE(renderer->isReady());
        return renderer->isReady();
    }

    static GpuCatRenderer::Options partsOptions() {
        GpuCatRenderer::Options options;
        options.buildMesh = catParts;
        return options;
    }

    static GpuCatRenderer::Options coarseOptions() {
        GpuCatRenderer::Options options;
        options.buildMesh = coarseCat;
        return options;
    }

    // `request` drawn into `targets` twice on the render thread: skinned by the shaders and on
    // the processor. A draw that fails leaves its image null.
    struct BothSkinnings {
        ImageRef shaded, cpu;
    };
    BothSkinnings drawBothSkinnings(const CatDrawRequest& request, const CatSkeleton& skeleton,
                                    const CatRenderer::Targets& targets) {
        BothSkinnings images;
        EXPECT_TRUE(renderer->runOnRenderThread([&] {
            if (renderer->encode(request, skeleton, *targets, CatSkinning::shader))
                images.shaded = renderer->readBack(*targets, request.size);
            if (renderer->encode(request, skeleton, *targets, CatSkinning::cpu))
                images.cpu = renderer->readBack(*targets, request.size);
        }));
        return images;
    }

    void TearDown() override {
        if (!installed) return;
        renderer->shutdown();
        CatRenderer::install(std::move(previous));
    }

    GpuCatRenderer* renderer = nullptr;
    std::unique_ptr<CatRenderer> previous;
    bool installed = false;
};

#define REQUIRE_READY(...)                                                      \
    do {                                                                        \
        if (!startReady(__VA_ARGS__)) GTEST_SKIP() << "no OpenGL context";      \
    } while (0)

// Pixel (x, y), top row first, as straight r, g, b, a bytes of a premultiplied ARGB32 image.
inline glm::ivec4 pixelAt(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + 4 * x;  // B, G, R, A
    return {p[2], p[1], p[0], p[3]};
}
inline int alphaAt(const QImage& image, int x, int y) { return image.constScanLine(y)[4 * x + 3]; }

// One image of `mesh` drawn by a renderer of its own, or a null image without GL.
inline QImage drawMesh(CatMeshData mesh, const CatDrawRequest& request, const std::optional<CatSkeleton>& skeleton) {
    GpuCatRenderer::Options options;
    options.buildMesh = [mesh = std::move(mesh)] { return mesh; };
    GpuCatRenderer gpu(std::move(options));
    gpu.prepare();
    const ImageRef image = gpu.renderNow(request, skeleton, gpu.makeTargets(request.size));
    gpu.shutdown();
    return image ? *image : QImage();
}

// Canvas position of a model point, x from the left and y from the top, in pixels.
glm::vec2 canvasPoint(const CatDrawRequest& request, glm::vec3 p);
inline glm::ivec2 pixelOf(glm::vec2 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}

// A coat of one colour: no stripes, white, points or patches.
CatCoat solidCoat(RGB base);

// The origin that puts model point `p` at canvas fractions `at` (from the left, from the bottom).
glm::vec2 originPlacing(glm::vec3 p, int size, float pixelsPerUnit, glm::vec2 at);

// Writes a reviewer's picture of a read-back image.
bool writePicture(const QImage& image, const char* name);
