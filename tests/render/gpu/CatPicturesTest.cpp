// Pictures of the shaders at work on simple shapes, checked for structure rather than pixels:
// the arithmetic is kept as designed, but Mesa and other drivers round differently, so the
// strand pattern may differ in detail from one driver to another.

#include "GlHarness.h"
#include "Pictures.h"

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/CatRig.h"
#include "motion/MotionMath.h"
#include "render/CatCamera.h"
#include "render/CatMarkings.h"

#include <gtest/gtest.h>


#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Mesh {
    std::vector<CatVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// A 48 x 24 UV sphere of fur vertices with the baked masks and a tangent comb towards -x.
Mesh furBall(glm::vec3 centre, float radius, float region, int bone, bool isHead) {
    constexpr int kLon = 48, kLat = 24;
    Mesh mesh;
    for (int i = 0; i <= kLat; ++i) {
        const float theta = 3.1415927f * static_cast<float>(i) / kLat;
        for (int j = 0; j <= kLon; ++j) {
            const float phi = 6.2831853f * static_cast<float>(j) / kLon;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const glm::vec3 p = centre + radius * n;
            glm::vec3 comb = glm::vec3(-1.0f, 0.0f, 0.0f) - n * glm::dot(n, glm::vec3(-1.0f, 0.0f, 0.0f));
            comb = glm::dot(comb, comb) < 0.000001f ? glm::vec3(-1.0f, 0.0f, 0.0f) : glm::normalize(comb);
            CatVertex v;
            v.posFur = glm::vec4(p, 0.0135f * 1.7f);
            v.norRegion = glm::vec4(n, region);
            v.combAO = glm::vec4(comb, 1.0f);
            v.masks = CatMarkings::masks(p, n, isHead);
            v.bones = glm::vec4(static_cast<float>(bone), 0.0f, 0.0f, 0.0f);
            v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
            mesh.vertices.push_back(v);
        }
    }
    const auto at = [](int i, int j) { return static_cast<std::uint32_t>(i * (kLon + 1) + j); };
    for (int i = 0; i < kLat; ++i) {
        for (int j = 0; j < kLon; ++j) {
            const std::uint32_t quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            for (const auto& tri : {std::array{quad[0], quad[1], quad[2]}, std::array{quad[0], quad[2], quad[3]}}) {
                const glm::vec3 a(mesh.vertices[tri[0]].posFur), b(mesh.vertices[tri[1]].posFur),
                    c(mesh.vertices[tri[2]].posFur);
                const glm::vec3 cross = glm::cross(b - a, c - a);
                if (glm::dot(cross, cross) < 1e-14f) continue;  // the poles
                // Counter-clockwise seen from outside.
                if (glm::dot(cross, (a + b + c) / 3.0f - centre) > 0.0f)
                    mesh.indices.insert(mesh.indices.end(), {tri[0], tri[1], tri[2]});
                else
                    mesh.indices.insert(mesh.indices.end(), {tri[0], tri[2], tri[1]});
            }
        }
    }
    return mesh;
}

glm::vec4 linear(float r, float g, float b) {
    return {std::pow(r, 2.2f), std::pow(g, 2.2f), std::pow(b, 2.2f), 1.0f};
}

struct Coat {
    float stripes = 0.0f;
    float whiteAmount = 0.0f;
    float points = 0.0f;
    float patches = 0.0f;
    glm::vec4 base = linear(0.86f, 0.55f, 0.28f);
    glm::vec4 marking = linear(0.36f, 0.2f, 0.1f);
};

// The uniform block for a square image of `size` at `ppu`, framed so that `centre` lands in
// the middle of the canvas.
UBlock uniforms(const Coat& coat, int size, float ppu, glm::vec3 centre, int shells) {
    CatCamera camera = CatCamera::frame(size, ppu, {0.5f, 0.5f});
    const glm::vec4 c = camera.viewProj * glm::vec4(centre, 1.0f);
    camera.shift -= glm::vec2(c.x, c.y) / c.w + camera.shift;
    const float d = std::clamp((ppu - 150.0f) / 110.0f, 0.0f, 1.0f);
    UBlock u;
    u.viewProj = camera.viewProj;
    u.camera = glm::vec4(camera.eye, 0.0f);
    u.clipShift = glm::vec4(camera.shift, 0.0f, 0.0f);
    u.base = coat.base;
    u.marking = coat.marking;
    u.white = linear(0.95f, 0.93f, 0.9f);
    u.point = linear(0.3f, 0.2f, 0.15f);
    u.eye = linear(0.55f, 0.62f, 0.15f);
    u.nose = linear(0.85f, 0.5f, 0.5f);
    u.collar = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    u.coatA = glm::vec4(coat.stripes, 1.02f - 1.02f * coat.whiteAmount, coat.points, coat.patches);
    u.coatB = glm::vec4(1.0f, static_cast<float>(shells), 0.0f, std::clamp(0.95f * ppu, 90.0f, 300.0f));
    u.faceA = glm::vec4(1.0f, 0.42f, 0.0f, 0.0f);
    u.build = glm::vec4(1.0f, 1.0f, 0.0f, d * d * (3.0f - 2.0f * d));
    return u;
}

constexpr int kSize = 128;
constexpr float kPpu = 300.0f;
const glm::vec3 kBallCentre(0.0f, 0.43f, 0.0f);

QImage drawBall(const Mesh& ball, const UBlock& u, std::span<const glm::vec4, 78> dual, int shells) {
    const CatPipelines* pipelines = sharedTestPipelines();
    EXPECT_NE(pipelines, nullptr);
    if (!pipelines) return {};
    TestMesh mesh(ball.vertices, ball.indices);
    TestBlocks blocks;
    blocks.set(u, dual);
    TestTarget target(kSize);
    target.begin();
    drawFur(*pipelines, mesh, shells);
    return target.read();
}

QImage drawFurBall(const Coat& coat, int shells) {
    static const Mesh ball = furBall(kBallCentre, 0.17f, 0.0f, 0, false);
    const auto dual = identityBones();
    return drawBall(ball, uniforms(coat, kSize, kPpu, kBallCentre, shells), dual, shells);
}

void writePicture(const QImage& image, const std::string& name) {
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    EXPECT_TRUE(Pictures::write(name, straight.width(), straight.height(), straight.constBits(), false));
}

bool covered(const QImage& image, int x, int y) { return alphaAt(image, x, y) > 0; }

// Pixels whose whole (2r + 1)-square neighbourhood is covered.
std::vector<std::pair<int, int>> interior(const QImage& image, int r) {
    std::vector<std::pair<int, int>> out;
    for (int y = r; y < image.height() - r; ++y) {
        for (int x = r; x < image.width() - r; ++x) {
            bool all = true;
            for (int dy = -r; dy <= r && all; ++dy)
                for (int dx = -r; dx <= r && all; ++dx) all = covered(image, x + dx, y + dy);
            if (all) out.emplace_back(x, y);
        }
    }
    return out;
}

int brightness(glm::ivec4 p) { return p.r + p.g + p.b; }

}  // namespace

TEST(FurBall, OneShellIsOpaqueSkin) {
    REQUIRE_GL();
    const QImage image = drawFurBall(Coat{}, 1);
    const auto inside = interior(image, 1);
    ASSERT_GT(inside.size(), 5000u);  // a ball of about 100 px across
    for (auto [x, y] : inside) ASSERT_EQ(alphaAt(image, x, y), 255) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
        EXPECT_EQ(alphaAt(image, x, y), 0);
}

TEST(FurBall, ShellsKeepTheSkinOpaque) {
    REQUIRE_GL();
    const QImage skin = drawFurBall(Coat{}, 1);
    const QImage furred = drawFurBall(Coat{}, 6);
    // The outer shells' partial coverage must not lower the alpha the skin shell wrote: that
    // needs alpha-to-coverage with alpha-to-one.
    const auto inside = interior(skin, 2);
    ASSERT_FALSE(inside.empty());
    int partial = 0;
    for (auto [x, y] : inside) partial += alphaAt(furred, x, y) != 255;
    EXPECT_EQ(partial, 0);
    // The hair reaches beyond the skin's outline.
    int beyond = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) beyond += !covered(skin, x, y) && covered(furred, x, y);
    EXPECT_GT(beyond, 50);
}

TEST(FurBall, SameRequestGivesTheSameBytes) {
    REQUIRE_GL();
    Coat tabby;
    tabby.stripes = 1.0f;
    const QImage a = drawFurBall(tabby, 6);
    const QImage b = drawFurBall(tabby, 6);
    EXPECT_TRUE(a == b);
}

TEST(FurBall, MarkingColourIsUnusedWithoutStripesOrPatches) {
    REQUIRE_GL();
    Coat plain;
    Coat other = plain;
    other.marking = linear(0.1f, 0.6f, 0.9f);
    EXPECT_TRUE(drawFurBall(plain, 6) == drawFurBall(other, 6));
}

TEST(FurBall, StripesDarkenBars) {
    REQUIRE_GL();
    Coat plain;
    plain.marking = linear(0.12f, 0.08f, 0.05f);
    Coat tabby = plain;
    tabby.stripes = 1.0f;
    const QImage without = drawFurBall(plain, 6);
    const QImage with = drawFurBall(tabby, 6);
    writePicture(with, "furball_tabby.png");
    int darker = 0;
    for (auto [x, y] : interior(without, 2))
        darker += 2 * brightness(pixelAt(with, x, y)) < brightness(pixelAt(without, x, y));
    EXPECT_GT(darker, 50);
}

TEST(FurBall, PatchesGiveCalicoAndTortoiseshell) {
    REQUIRE_GL();
    Coat coat;
    coat.base = linear(0.9f, 0.55f, 0.22f);
    coat.marking = linear(0.1f, 0.08f, 0.07f);
    coat.whiteAmount = 0.3f;
    std::vector<QImage> images;
    for (float patches : {0.0f, 1.0f, 2.0f}) {
        coat.patches = patches;
        images.push_back(drawFurBall(coat, 6));
    }
    EXPECT_FALSE(images[0] == images[1]);
    EXPECT_FALSE(images[1] == images[2]);
    EXPECT_FALSE(images[0] == images[2]);
    writePicture(images[1], "furball_calico.png");
    writePicture(images[2], "furball_tortie.png");
}

namespace {

// A square facing the camera at the look-at point, 0.4 units across, whose eye-frame
// coordinates run from -1 to 1 along the canvas axes.
Mesh eyeQuad() {
    const glm::vec3 target(0.0f, 0.42f, 0.0f);
    const glm::vec3 eye = CatCamera::frame(kSize, kPpu, {0.5f, 0.5f}).eye;
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 s(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(s, f);
    Mesh mesh;
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        CatVertex v;
        v.posFur = glm::vec4(target + 0.2f * (x * s + y * up), 1.0f);
        v.norRegion = glm::vec4(-f, 0.0f);
        v.combAO = glm::vec4(x, y, 0.0f, 1.0f);
        v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

QImage drawEyeQuad(float pupil) {
    const CatPipelines* pipelines = sharedTestPipelines();
    EXPECT_NE(pipelines, nullptr);
    if (!pipelines) return {};
    const Mesh quad = eyeQuad();
    UBlock u = uniforms(Coat{}, kSize, kPpu, {0.0f, 0.42f, 0.0f}, 1);
    u.faceA = glm::vec4(1.0f, pupil, 0.0f, 0.0f);
    TestMesh mesh(quad.vertices, quad.indices);
    TestBlocks blocks;
    blocks.set(u, identityBones());
    TestTarget target(kSize);
    target.begin();
    drawEye(*pipelines, mesh);
    return target.read();
}

QImage drawShadowQuad(float strength, glm::vec4 blob) {
    const CatPipelines* pipelines = sharedTestPipelines();
    EXPECT_NE(pipelines, nullptr);
    if (!pipelines) return {};
    UBlock u = uniforms(Coat{}, 64, 100.0f, {0.0f, 0.0f, 0.0f}, 1);
    u.shadow = glm::vec4(strength, 0.0f, 0.0f, 0.0f);
    u.shadowA = blob;
    TestBlocks blocks;
    blocks.set(u, identityBones());
    TestTarget target(64);
    target.begin();
    drawShadow(*pipelines);
    return target.read();
}

}  // namespace

TEST(EyeShader, AlmondIrisAndSlitPupil) {
    REQUIRE_GL();
    const QImage open = drawEyeQuad(1.0f);
    const QImage slit = drawEyeQuad(0.0f);
    writePicture(slit, "eye.png");
    // Eye-frame q maps to the canvas at 60 px per unit of q (0.2 units at 300 px a unit).
    const auto at = [](float qx, float qy) { return std::pair{64 + static_cast<int>(std::lround(60.0f * qx)),
                                                               63 - static_cast<int>(std::lround(60.0f * qy))}; };
    // Outside the almond: transparent.
    for (auto [qx, qy] : {std::pair{0.95f, 0.95f}, {-0.95f, -0.9f}, {0.0f, 0.9f}, {0.0f, -0.85f}}) {
        auto [x, y] = at(qx, qy);
        EXPECT_EQ(alphaAt(open, x, y), 0) << qx << "," << qy;
    }
    // The centre is pupil-dark at either pupil; at q = (0.1, 0) only the wide pupil is dark.
    auto [cx, cy] = at(0.0f, 0.0f);
    EXPECT_EQ(alphaAt(open, cx, cy), 255);
    EXPECT_LT(brightness(pixelAt(open, cx, cy)), 90);
    EXPECT_LT(brightness(pixelAt(slit, cx, cy)), 90);
    auto [ix, iy] = at(0.1f, 0.0f);
    EXPECT_LT(brightness(pixelAt(open, ix, iy)), 90);
    const glm::ivec4 iris = pixelAt(slit, ix, iy);
    EXPECT_GT(brightness(iris), 250);
    EXPECT_GT(iris.g, iris.b);  // the eye colour: yellow-green
}

TEST(ShadowShader, StrengthScalesPremultipliedBlack) {
    REQUIRE_GL();
    const glm::vec4 blob(0.0f, 0.0f, 0.33f, 0.6f);
    const QImage none = drawShadowQuad(0.0f, blob);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(alphaAt(none, x, y), 0);
    const QImage shadow = drawShadowQuad(1.0f, blob);
    // The model origin, the blob's centre, lands in the middle of the canvas.
    for (auto [x, y] : {std::pair{31, 31}, {32, 32}}) {
        const glm::ivec4 p = pixelAt(shadow, x, y);
        EXPECT_NEAR(p.a, 0.62 * 0.6 * 255.0, 3.0);
        EXPECT_EQ(p.r + p.g + p.b, 0);
    }
}

namespace {

// A furred ball where the head is, posed with the face turned to the camera.
QImage drawHeadBall(float mouth) {
    static const Mesh ball = furBall(CatBind::headCenter, 0.16f, 1.0f, BONE_HEAD, true);
    const CatSkeleton skeleton = CatRig::solve(CatPose(), kPi / 2.0f, 0.0f, CatBuild());
    Coat coat;
    coat.stripes = 1.0f;
    coat.marking = linear(0.25f, 0.14f, 0.07f);
    UBlock u = uniforms(coat, kSize, kPpu, skeleton.headCenter, 6);
    u.faceA.z = mouth;
    return drawBall(ball, u, skeleton.dual, 6);
}

}  // namespace

TEST(HeadBall, FaceAndMouth) {
    REQUIRE_GL();
    const QImage closed = drawHeadBall(0.0f);
    writePicture(closed, "headball.png");
    // The mouth stays closed up to 0.01 and opens beyond.
    EXPECT_TRUE(closed == drawHeadBall(0.01f));
    EXPECT_FALSE(closed == drawHeadBall(1.0f));
    // The face is turned to the camera: the pink nose (blue about as strong as green, unlike
    // the orange coat) sits on the middle column of the canvas.
    int count = 0;
    double sumX = 0.0;
    for (auto [x, y] : interior(closed, 1)) {
        const glm::ivec4 p = pixelAt(closed, x, y);
        if (p.b >= p.g - 10 && p.r > p.b + 40) {
            ++count;
            sumX += x;
        }
    }
    ASSERT_GT(count, 10);
    EXPECT_NEAR(sumX / count, kSize / 2.0, 4.0);
}
