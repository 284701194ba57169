// Packing a request into the uniform block, and the framing of portraits: no GL.

#include "model/CatCoats.h"
#include "motion/CatRig.h"
#include "render/CatCamera.h"
#include "render/gpu/CatPreview.h"
#include "render/gpu/CatUniforms.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include <limits>

namespace {

// A base request: the first catalogue coat drawn at 128 pixels with 100 pixels per unit.
CatDrawRequest request() {
    CatDrawRequest r;
    r.coat = CatCoats::all().front().coat;
    r.size = 128;
    r.pixelsPerUnit = 100.0f;
    return r;
}

// The rest pose solved at zero yaw with the default build.
CatSkeleton solved() { return CatRig::solve(CatPose(), 0.0f, 0.0f, CatBuild()); }

}  // namespace

// The cases fit a frequency of 0.95 × pixels per unit, kept between 90 (50 gives 90) and 300 (400
// gives 300). Detail is 0 up to 150 pixels per unit, then rises linearly to 1 at 260, so 205 gives
// 0.5.
TEST(CatUniforms, StrandFrequencyAndDetailFollowThePixelsPerUnit) {
    struct Case {
        float ppu, frequency, detail;
    };
    for (const Case& c : {Case{100.0f, 95.0f, 0.0f}, Case{400.0f, 300.0f, 1.0f}, Case{205.0f, 194.75f, 0.5f},
                          Case{50.0f, 90.0f, 0.0f}, Case{150.0f, 142.5f, 0.0f}, Case{260.0f, 247.0f, 1.0f}}) {
        SCOPED_TRACE(c.ppu);
        CatDrawRequest r = request();
        r.pixelsPerUnit = c.ppu;
        const UBlock u = CatUniforms::pack(r, solved());
        EXPECT_FLOAT_EQ(u.coatB.w, c.frequency);
        EXPECT_NEAR(u.build.w, c.detail, 1e-6f);
    }
}

// xyz is copied unchanged, and w becomes the length of xyz capped at 1. (3, 0, 4) has length 5 and
// gives 1, (0.3, 0, 0.4) gives 0.5, and a zero direction gives 0 whatever w the request held.
TEST(CatUniforms, WindStrengthIsItsLengthUpToOne) {
    struct Case {
        glm::vec4 wind;
        float w;
    };
    for (const Case& c : {Case{{3.0f, 0.0f, 4.0f, 9.0f}, 1.0f}, Case{{0.0f, 0.0f, 0.0f, 5.0f}, 0.0f},
                          Case{{0.3f, 0.0f, 0.4f, 0.0f}, 0.5f}}) {
        CatDrawRequest r = request();
        r.wind = c.wind;
        const UBlock u = CatUniforms::pack(r, solved());
        EXPECT_EQ(glm::vec3(u.wind), glm::vec3(c.wind));
        EXPECT_FLOAT_EQ(u.wind.w, c.w);
    }
}

// The threshold is strict, so exactly 0.01 is not drawn. The packed strength is the raw value even
// when no shadow is drawn.
TEST(CatUniforms, ShadowIsDrawnOnlyAboveOneHundredth) {
    for (auto [strength, drawn] : {std::pair{0.0f, false}, {0.01f, false}, {0.011f, true}, {1.0f, true}}) {
        CatDrawRequest r = request();
        r.shadow = strength;
        EXPECT_EQ(CatUniforms::drawsShadow(r), drawn) << strength;
        EXPECT_FLOAT_EQ(CatUniforms::pack(r, solved()).shadow.x, strength);
    }
}

// With the pelvis and chest at x ±0.3, the body blob centres at x 0, halfway between them, and at
// z 0.03, halfway between their depths. The 0.45 in w matches the mean of their heights, 0.4 and
// 0.5. Foot blobs take the foot's x and z. The foot at height 0.1 keeps 0.55 × (1 − 0.7) of its
// strength, and a foot lifted to 0.2 keeps none.
TEST(CatUniforms, ShadowBlobsFollowTheSkeleton) {
    CatSkeleton skeleton = solved();
    skeleton.pelvis = {-0.3f, 0.4f, 0.02f};
    skeleton.chest = {0.3f, 0.5f, 0.04f};
    skeleton.feet = {glm::vec3(0.2f, 0.0f, 0.06f), glm::vec3(0.2f, 0.1f, -0.06f), glm::vec3(), glm::vec3()};
    skeleton.feetCount = 2;
    const UBlock u = CatUniforms::pack(request(), skeleton);
    EXPECT_FLOAT_EQ(u.shadowA.x, 0.0f);
    EXPECT_FLOAT_EQ(u.shadowA.y, 0.03f);
    EXPECT_FLOAT_EQ(u.shadowA.z, 0.33f);
    EXPECT_FLOAT_EQ(u.shadowA.w, 0.6f * (1.3f - 1.6f * 0.45f));
    EXPECT_EQ(u.shadowB, glm::vec4(0.2f, 0.06f, 0.075f, 0.55f));
    EXPECT_FLOAT_EQ(u.shadowC.w, 0.55f * (1.0f - 0.7f));
    // Two feet: the blobs of the missing ones are zero and skipped.
    EXPECT_EQ(u.shadowD, glm::vec4(0.0f));
    EXPECT_EQ(u.shadowE, glm::vec4(0.0f));
    // A raised foot casts nothing.
    skeleton.feet[0].y = 0.2f;
    EXPECT_FLOAT_EQ(CatUniforms::pack(request(), skeleton).shadowB.w, 0.0f);
}

// The channels go through a 2.2 power: 0.5^2.2 = 0.21763764, while 0 and 1 stay as they are. Alpha
// is always 1, and an unset collar packs as opaque black.
TEST(CatUniforms, ColoursAreLinearAndTheCollarDefaultsToBlack) {
    CatDrawRequest r = request();
    r.coat.base = RGB{0.5, 0.0, 1.0};
    UBlock u = CatUniforms::pack(r, solved());
    EXPECT_FLOAT_EQ(u.base.x, 0.21763764f);
    EXPECT_EQ(u.base.y, 0.0f);
    EXPECT_EQ(u.base.z, 1.0f);
    EXPECT_EQ(u.base.w, 1.0f);
    EXPECT_EQ(u.collar, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    r.collar = RGB{0.5, 0.5, 0.5};
    u = CatUniforms::pack(r, solved());
    EXPECT_FLOAT_EQ(u.collar.x, 0.21763764f);
    EXPECT_EQ(u.collar.w, 1.0f);
}

// NaN channels pack as 0 and the others are clamped to [0, 1]. Fur length is kept within [0.6,
// 2.8] with a NaN going to 1.0, and furPuff 1 leaves it unscaled.
TEST(CatUniforms, ASavedCoatOutOfRangeIsPackedWithinIt) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    CatDrawRequest r = request();
    r.coat.base = RGB{nan, -1.0, 2.0};
    r.coat.eye = RGB{-0.5, nan, 1.5};
    r.collar = RGB{2.0, nan, -1.0};
    UBlock u = CatUniforms::pack(r, solved());
    EXPECT_EQ(u.base, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(u.eye, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(u.collar, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    for (auto [saved, packed] : {std::pair{0.0, 0.6f}, {30.0, 2.8f}, {nan, 1.0f}, {1.5, 1.5f}}) {
        r.coat.furLength = saved;
        r.pose.furPuff = 1.0f;
        EXPECT_FLOAT_EQ(CatUniforms::pack(r, solved()).coatB.x, packed) << saved;
    }
}

// coatB.x is fur length times puff, 1.5 × 1.2 = 1.8. The shell count and time go into y and z as
// floats. The camera fields must match CatCamera::frame built from the same size, pixels per unit
// and origin.
TEST(CatUniforms, CoatPoseAndCameraFillTheirFields) {
    CatDrawRequest r = request();
    r.coat.stripes = 0.7;
    r.coat.whiteAmount = 0.5;
    r.coat.points = 0.2;
    r.coat.patches = 2.0;
    r.coat.furLength = 1.5;
    r.pose.furPuff = 1.2f;
    r.pose.eyeOpen = 0.4f;
    r.pose.pupil = 0.3f;
    r.pose.mouth = 0.6f;
    r.pose.gazeX = -0.2f;
    r.pose.gazeY = 0.1f;
    r.pose.breath = 0.02f;
    r.build.headScale = 1.2f;
    r.build.girth = 0.9f;
    r.shells = 7;
    r.time = 3.5f;
    r.origin = {0.25f, 0.1f};
    const UBlock u = CatUniforms::pack(r, solved());
    EXPECT_EQ(u.coatA, glm::vec4(0.7f, 0.51f, 0.2f, 2.0f));
    EXPECT_FLOAT_EQ(u.coatB.x, 1.8f);
    EXPECT_EQ(u.coatB.y, 7.0f);
    EXPECT_EQ(u.coatB.z, 3.5f);
    EXPECT_EQ(u.faceA, glm::vec4(0.4f, 0.3f, 0.6f, 0.0f));
    EXPECT_EQ(u.faceB, glm::vec4(-0.2f, 0.1f, 0.0f, 0.0f));
    EXPECT_EQ(glm::vec3(u.build), glm::vec3(1.2f, 0.9f, 0.02f));
    const CatCamera camera = CatCamera::frame(128, 100.0f, {0.25f, 0.1f});
    EXPECT_EQ(u.viewProj, camera.viewProj);
    EXPECT_EQ(u.clipShift, glm::vec4(camera.shift, 0.0f, 0.0f));
    EXPECT_EQ(u.camera, glm::vec4(camera.eye, 0.0f));
}

// Projects the head centre through the portrait's own camera: clip to device coordinates, add the
// shift, then map −1…1 onto 0…pixels. It must land within half a pixel of (0.5, 0.46) × pixels.
// Pixels per unit scale with the size, so 144 pixels gives 324.
TEST(CatPreviewFraming, HeadCentreLandsAtTheFramingPoint) {
    for (int pixels : {66, 144, 824}) {
        SCOPED_TRACE(pixels);
        const CatPreview::Portrait p = CatPreview::framing(CatCoats::all().front().coat, pixels);
        const CatCamera camera = CatCamera::frame(pixels, p.request.pixelsPerUnit, p.request.origin);
        const glm::vec4 c = camera.viewProj * glm::vec4(p.skeleton.headCenter, 1.0f);
        const glm::vec2 at = ((glm::vec2(c.x, c.y) / c.w + camera.shift) * 0.5f + 0.5f) * static_cast<float>(pixels);
        EXPECT_NEAR(at.x, 0.5f * pixels, 0.5f);
        EXPECT_NEAR(at.y, 0.46f * pixels, 0.5f);
        EXPECT_FLOAT_EQ(p.request.pixelsPerUnit, 2.25f * pixels);
        EXPECT_EQ(p.request.shells, 5);
        EXPECT_EQ(p.request.shadow, 0.0f);
        EXPECT_FALSE(p.request.collar);
        EXPECT_EQ(p.request.pose.earL, 0.3f);
        EXPECT_EQ(p.request.pose.pupil, 0.55f);
    }
}

// The key is seed|pixels|coat hash. A missing coat gives 0, and the coat's std::hash is printed as
// a signed 64-bit number. A seed above the int range prints unsigned, and any change to the coat
// changes the key.
TEST(CatPreviewKey, SeedPixelsAndSignedCoatHash) {
    DNA dna;
    dna.seed = 4000000000u;
    EXPECT_EQ(CatPreview::key(dna, 66), "4000000000|66|0");
    dna.coat = CatCoats::all().front().coat;
    const auto hash = static_cast<std::int64_t>(std::hash<CatCoat>{}(*dna.coat));
    EXPECT_EQ(CatPreview::key(dna, 132), "4000000000|132|" + std::to_string(hash));
    DNA other = dna;
    other.coat->stripes += 0.1;
    EXPECT_NE(CatPreview::key(other, 132), CatPreview::key(dna, 132));
}
