#pragma once

// A small GL test bench for the cat's shaders: a current context with the five programs, a
// 4x multisampled RGBA8 + depth32F target resolved by a blit and read back top row first, and
// GPU copies of meshes and uniform blocks. The frame encoding of the renderer will take over
// its role.

#include "render/CatVertex.h"
#include "render/gpu/CatPipelines.h"
#include "render/gpu/GlContext.h"
#include "render/gpu/UBlock.h"

#include <QImage>

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A GL context made current once per test program; null when this machine has none.
GlContext* sharedTestContext();

// The five programs, built once on the shared context.
const CatPipelines* sharedTestPipelines();

// Skips the current test when there is no context.
#define REQUIRE_GL()                                                   \
    do {                                                               \
        if (!sharedTestContext()) GTEST_SKIP() << "no OpenGL context"; \
    } while (0)

class TestTarget {
public:
    explicit TestTarget(int size);
    ~TestTarget();
    TestTarget(const TestTarget&) = delete;
    TestTarget& operator=(const TestTarget&) = delete;

    // Binds the multisampled framebuffer and clears colour to transparent black, depth to 1.
    void begin();
    // Resolves and reads back; rows flipped so that the first row is the top. Premultiplied.
    QImage read();

    int size() const { return size_; }

private:
    int size_;
    std::uint32_t msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    std::uint32_t fbo_ = 0, color_ = 0;
};

class TestMesh {
public:
    TestMesh(std::span<const CatVertex> vertices, std::span<const std::uint32_t> indices);
    ~TestMesh();
    TestMesh(const TestMesh&) = delete;
    TestMesh& operator=(const TestMesh&) = delete;

    void bind() const;
    int indexCount() const { return indexCount_; }

private:
    std::uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    int indexCount_ = 0;
};

// U and Bones as uniform buffers bound to their binding points.
class TestBlocks {
public:
    TestBlocks();
    ~TestBlocks();
    TestBlocks(const TestBlocks&) = delete;
    TestBlocks& operator=(const TestBlocks&) = delete;

    void set(const UBlock& u, std::span<const glm::vec4, 78> dual);

private:
    std::uint32_t uniform_ = 0, bones_ = 0;
};

// Identity bones: real part (0, 0, 0, 1), dual part 0.
std::array<glm::vec4, 78> identityBones();

// Draw calls with the renderer's state: depth test less with writes and back-face culling for
// the cat's parts, no depth and no culling for the shadow quad.
void drawFur(const CatPipelines& pipelines, const TestMesh& mesh, int shells);
void drawEye(const CatPipelines& pipelines, const TestMesh& mesh);
void drawShadow(const CatPipelines& pipelines);

// Alpha bytes and helpers over a read-back image.
int alphaAt(const QImage& image, int x, int y);
glm::ivec4 pixelAt(const QImage& image, int x, int y);  // r, g, b, a
