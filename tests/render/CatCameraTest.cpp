/*
 * Checks CatCamera::frame against place(), a copy of the vertex shaders' placement. The tests
 * check four things: the eye does not depend on canvas size, scale or origin; the model origin
 * lands at the asked fraction of the canvas; one unit at the target spans the asked pixel count;
 * and depth runs from 0 at view distance 1 to 1 at view distance 12.
 */
#include "render/CatCamera.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

namespace {

// Canvas position in pixels (x from the left, y from the bottom) and GL depth (-1...1) of a
// model point, as the vertex shaders place it.
glm::vec3 place(const CatCamera& camera, int size, glm::vec3 p) {
    glm::vec4 c = camera.viewProj * glm::vec4(p, 1.0f);
    // Adding shift times w in clip space adds exactly shift to the NDC coordinate after the divide
    // by w.
    c.x += camera.shift.x * c.w;
    c.y += camera.shift.y * c.w;
    const float half = 0.5f * static_cast<float>(size);
    // NDC −1…1 maps to 0…size pixels, so for size 300 an NDC of 0 gives 150. A z/w of 0…1 becomes
    // GL's −1…1 through 2z/w − 1.
    return {(c.x / c.w + 1.0f) * half, (c.y / c.w + 1.0f) * half, (2.0f * c.z - c.w) / c.w};
}

}  // namespace

TEST(CatCamera, EyeIsFixed) {
    // The last case, a one-pixel canvas at one pixel a unit, must still leave the eye where the
    // other two cases put it.
    for (const auto& [size, ppu, origin] : {std::tuple{64, 100.0f, glm::vec2(0.5f)},
                                            std::tuple{512, 260.0f, glm::vec2(0.2f, 0.1f)},
                                            std::tuple{1, 1.0f, glm::vec2(0.0f)}}) {
        const CatCamera camera = CatCamera::frame(size, ppu, origin);
        EXPECT_NEAR(camera.eye.x, 0.0f, 1e-7f);
        EXPECT_NEAR(camera.eye.y, 1.0940975f, 1e-6f);
        EXPECT_NEAR(camera.eye.z, 5.1561217f, 1e-6f);
    }
}

TEST(CatCamera, OriginLandsWhereAsked) {
    struct Case {
        glm::vec2 origin;
        glm::vec2 ndc;
    };
    // An origin fraction f maps to NDC 2f − 1: 0.5 gives 0, 0.25 gives −0.5 and 1 gives 1.
    for (const Case& c : {Case{{0.5f, 0.5f}, {0.0f, 0.0f}}, Case{{0.0f, 0.0f}, {-1.0f, -1.0f}},
                          Case{{1.0f, 0.25f}, {1.0f, -0.5f}}}) {
        const CatCamera camera = CatCamera::frame(256, 180.0f, c.origin);
        const glm::vec4 o = camera.viewProj * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(o.x / o.w + camera.shift.x, c.ndc.x, 1e-6f);
        EXPECT_NEAR(o.y / o.w + camera.shift.y, c.ndc.y, 1e-6f);
    }
}

// landing() agrees with the shaders' placement, origin or not.
TEST(CatCamera, LandingIsTheFractionOfTheCanvas) {
    const int size = 300;
    const CatCamera camera = CatCamera::frame(size, 150.0f, {0.3f, 0.2f});
    EXPECT_NEAR(camera.landing({0.0f, 0.0f, 0.0f}).x, 0.3f, 1e-6f);
    EXPECT_NEAR(camera.landing({0.0f, 0.0f, 0.0f}).y, 0.2f, 1e-6f);
    for (const glm::vec3& p : {glm::vec3(0.2f, 0.5f, 0.1f), glm::vec3(-0.4f, 0.1f, -0.3f)}) {
        const glm::vec3 at = place(camera, size, p);
        // landing() returns a fraction of the canvas, so scaling it by size must give place()'s
        // pixels. The 1e-3 pixel tolerance absorbs float error.
        EXPECT_NEAR(camera.landing(p).x * static_cast<float>(size), at.x, 1e-3f);
        EXPECT_NEAR(camera.landing(p).y * static_cast<float>(size), at.y, 1e-3f);
    }
}

TEST(CatCamera, OneUnitAtTheTargetSpansPixelsPerUnit) {
    for (float ppu : {90.0f, 300.0f}) {
        const CatCamera camera = CatCamera::frame(400, ppu, {0.5f, 0.3f});
        const glm::vec3 target(0.0f, 0.42f, 0.0f);
        const glm::vec3 a = place(camera, 400, target);
        const glm::vec3 right = place(camera, 400, target + glm::vec3(1.0f, 0.0f, 0.0f));
        // The tolerance scales with ppu, making it a relative error of 1e-5.
        EXPECT_NEAR(right.x - a.x, ppu, ppu * 1e-5f);
        EXPECT_NEAR(right.y - a.y, 0.0f, 1e-3f);
        // Up is up on the canvas (no flip): a point above the target is higher.
        EXPECT_GT(place(camera, 400, target + glm::vec3(0.0f, 0.1f, 0.0f)).y, a.y);
    }
}

TEST(CatCamera, DepthRunsFromViewDistanceOneToTwelve) {
    const CatCamera camera = CatCamera::frame(128, 200.0f, {0.5f, 0.5f});
    const glm::vec3 eye = camera.eye;
    const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, 0.42f, 0.0f) - eye);
    const glm::vec4 near = camera.viewProj * glm::vec4(eye + forward * 1.0f, 1.0f);
    const glm::vec4 far = camera.viewProj * glm::vec4(eye + forward * 12.0f, 1.0f);
    // viewProj itself writes a 0…1 depth; only place() remaps it to GL's range.
    EXPECT_NEAR(near.z / near.w, 0.0f, 1e-5f);
    EXPECT_NEAR(far.z / far.w, 1.0f, 1e-5f);
    // After the shaders' remap to GL's range.
    EXPECT_NEAR(place(camera, 128, eye + forward * 1.0f).z, -1.0f, 1e-5f);
    EXPECT_NEAR(place(camera, 128, eye + forward * 12.0f).z, 1.0f, 1e-5f);
}
