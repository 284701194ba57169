// Pictures of the shaders at work on simple shapes, checked for structure rather than pixels:
// the arithmetic is kept as designed, but Mesa and other drivers round differently, so the
// strand pattern may differ in detail from one driver to another.

#include "RendererFixture.h"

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

// A 48 x 24 UV sphere of fur vertices with the baked masks and a tangent comb towards -x.
CatMeshData furBall(glm::vec3 centre, float radius, float region, int bone, bool isHead) {
    constexpr int kLon = 48, kLat = 24;
    CatMeshData mesh;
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
                    mesh.furIndices.insert(mesh.furIndices.end(), {tri[0], tri[1], tri[2]});
                else
                    mesh.furIndices.insert(mesh.furIndices.end(), {tri[0], tri[2], tri[1]});
            }
        }
    }
    return mesh;
}

struct Coat {
    double stripes = 0.0;
    double whiteAmount = 0.0;
    double points = 0.0;
    double patches = 0.0;
    RGB base{0.86, 0.55, 0.28};
    RGB marking{0.36, 0.2, 0.1};
};

// A request for a square image of `size` at `ppu`, framed so that `centre` lands in the middle
// of the canvas. The pose is the rest pose: eyes open, pupil 0.42, mouth closed, no breath.
CatDrawRequest request(const Coat& coat, int size, float ppu, glm::vec3 centre, int shells) {
    CatDrawRequest r;
    r.coat.base = coat.base;
    r.coat.marking = coat.marking;
    r.coat.white = RGB{0.95, 0.93, 0.9};
    r.coat.point = RGB{0.3, 0.2, 0.15};
    r.coat.eye = RGB{0.55, 0.62, 0.15};
    r.coat.nose = RGB{0.85, 0.5, 0.5};
    r.coat.stripes = coat.stripes;
    r.coat.whiteAmount = coat.whiteAmount;
    r.coat.points = coat.points;
    r.coat.patches = coat.patches;
    r.coat.furLength = 1.0;
    r.size = size;
    r.pixelsPerUnit = ppu;
    r.origin = originPlacing(centre, size, ppu, {0.5f, 0.5f});
    r.shells = shells;
    return r;
}

// A skeleton that leaves every vertex where it is, with the body's shadow blob at the origin.
CatSkeleton restingSkeleton() {
    CatSkeleton skeleton;
    skeleton.pelvis = glm::vec3(0.0f);
    skeleton.chest = glm::vec3(0.0f);
    skeleton.feetCount = 0;
    return skeleton;
}

constexpr int kPictureSize = 128;
constexpr float kPicturePpu = 300.0f;
const glm::vec3 kBallCentre(0.0f, 0.43f, 0.0f);

QImage drawFurBall(const Coat& coat, int shells) {
    static const CatMeshData ball = furBall(kBallCentre, 0.17f, 0.0f, 0, false);
    return drawMesh(ball, request(coat, kPictureSize, kPicturePpu, kBallCentre, shells), restingSkeleton());
}

// Skips the current test when this machine has no GL.
#define REQUIRE_GL()                                                                              \
    do {                                                                                          \
        if (!GpuCatRenderer().hasDevice()) GTEST_SKIP() << "no OpenGL context";                   \
    } while (0)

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
    for (auto [x, y] : {std::pair{0, 0}, {kPictureSize - 1, 0}, {0, kPictureSize - 1}, {kPictureSize - 1, kPictureSize - 1}})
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
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) beyond += !covered(skin, x, y) && covered(furred, x, y);
    EXPECT_GT(beyond, 50);
}

TEST(FurBall, SameRequestGivesTheSameBytes) {
    REQUIRE_GL();
    Coat tabby;
    tabby.stripes = 1.0;
    const QImage a = drawFurBall(tabby, 6);
    const QImage b = drawFurBall(tabby, 6);
    EXPECT_TRUE(a == b);
}

TEST(FurBall, MarkingColourIsUnusedWithoutStripesOrPatches) {
    REQUIRE_GL();
    Coat plain;
    Coat other = plain;
    other.marking = RGB{0.1, 0.6, 0.9};
    EXPECT_TRUE(drawFurBall(plain, 6) == drawFurBall(other, 6));
}

TEST(FurBall, StripesDarkenBars) {
    REQUIRE_GL();
    Coat plain;
    plain.marking = RGB{0.12, 0.08, 0.05};
    Coat tabby = plain;
    tabby.stripes = 1.0;
    const QImage without = drawFurBall(plain, 6);
    const QImage with = drawFurBall(tabby, 6);
    EXPECT_TRUE(writePicture(with, "furball_tabby.png"));
    // Bars a third darker or more; the half-size image averages the thinnest strands away.
    int darker = 0;
    for (auto [x, y] : interior(without, 2))
        darker += 3 * brightness(pixelAt(with, x, y)) < 2 * brightness(pixelAt(without, x, y));
    EXPECT_GT(darker, 50);
}

TEST(FurBall, PatchesGiveCalicoAndTortoiseshell) {
    REQUIRE_GL();
    Coat coat;
    coat.base = RGB{0.9, 0.55, 0.22};
    coat.marking = RGB{0.1, 0.08, 0.07};
    coat.whiteAmount = 0.3;
    std::vector<QImage> images;
    for (double patches : {0.0, 1.0, 2.0}) {
        coat.patches = patches;
        images.push_back(drawFurBall(coat, 6));
    }
    EXPECT_FALSE(images[0] == images[1]);
    EXPECT_FALSE(images[1] == images[2]);
    EXPECT_FALSE(images[0] == images[2]);
    EXPECT_TRUE(writePicture(images[1], "furball_calico.png"));
    EXPECT_TRUE(writePicture(images[2], "furball_tortie.png"));
}

namespace {

// A square facing the camera at the look-at point, 0.4 units across, whose eye-frame
// coordinates run from -1 to 1 along the canvas axes.
CatMeshData eyeQuad() {
    const glm::vec3 target(0.0f, 0.42f, 0.0f);
    const glm::vec3 eye = CatCamera::frame(kPictureSize, kPicturePpu, {0.5f, 0.5f}).eye;
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 s(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = glm::cross(s, f);
    CatMeshData mesh;
    for (auto [x, y] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        CatVertex v;
        v.posFur = glm::vec4(target + 0.2f * (x * s + y * up), 1.0f);
        v.norRegion = glm::vec4(-f, 0.0f);
        v.combAO = glm::vec4(x, y, 0.0f, 1.0f);
        v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        mesh.vertices.push_back(v);
    }
    mesh.eyeIndices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

QImage drawEyeQuad(float pupil) {
    CatDrawRequest r = request(Coat{}, kPictureSize, kPicturePpu, {0.0f, 0.42f, 0.0f}, 1);
    r.pose.eyeOpen = 1.0f;
    r.pose.pupil = pupil;
    return drawMesh(eyeQuad(), r, restingSkeleton());
}

// The shadow alone (an empty mesh), with the body's blob (0, 0, 0.33, 0.6) at the origin.
QImage drawShadowQuad(float strength) {
    CatDrawRequest r = request(Coat{}, 64, 100.0f, {0.0f, 0.0f, 0.0f}, 1);
    r.shadow = strength;
    return drawMesh(CatMeshData{}, r, restingSkeleton());
}

}  // namespace

TEST(EyeShader, AlmondIrisAndSlitPupil) {
    REQUIRE_GL();
    const QImage open = drawEyeQuad(1.0f);
    const QImage slit = drawEyeQuad(0.0f);
    EXPECT_TRUE(writePicture(slit, "eye.png"));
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
    const QImage none = drawShadowQuad(0.0f);
    ASSERT_EQ(none.width(), 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(alphaAt(none, x, y), 0);
    const QImage shadow = drawShadowQuad(1.0f);
    ASSERT_EQ(shadow.width(), 64);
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
    static const CatMeshData ball = furBall(CatBind::headCenter, 0.16f, 1.0f, BONE_HEAD, true);
    const CatSkeleton skeleton = CatRig::solve(CatPose(), kPi / 2.0f, 0.0f, CatBuild());
    Coat coat;
    coat.stripes = 1.0;
    coat.marking = RGB{0.25, 0.14, 0.07};
    CatDrawRequest r = request(coat, kPictureSize, kPicturePpu, skeleton.headCenter, 6);
    r.pose.mouth = mouth;
    return drawMesh(ball, r, skeleton);
}

}  // namespace

TEST(HeadBall, FaceAndMouth) {
    REQUIRE_GL();
    const QImage closed = drawHeadBall(0.0f);
    EXPECT_TRUE(writePicture(closed, "headball.png"));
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
    EXPECT_NEAR(sumX / count, kPictureSize / 2.0, 4.0);
}
