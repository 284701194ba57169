/*
 * Tests CatSkin's dual-quaternion skinning of a CatVertex. There are 39 bones stored as 78 vec4s,
 * with the real part at 2b and the dual part at 2b+1, and a four-component build vector. The cases
 * check that identity bones with a neutral build keep the bind pose, and that the build scales the
 * head about headJoint and widens the rib flank. They also check that a blend of nearly cancelling
 * bones still follows the first bone. Last, skinPosition must reproduce the position from skin
 * byte for byte, even for vertices with invalid bone indices or zero weights.
 */
#include "render/CatSkin.h"

#include "motion/CatBind.h"
#include "motion/CatBones.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Identity for every bone: the real part is (0,0,0,1) in x,y,z,w order and the dual part is zero,
// so there is no translation.
std::array<glm::vec4, 78> identityBones() {
    std::array<glm::vec4, 78> dual{};
    for (size_t b = 0; b < 39; ++b) dual[2 * b] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return dual;
}

// Unit dual quaternion of "rotate by q, then translate by t".
void setBone(std::array<glm::vec4, 78>& dual, int bone, glm::quat q, glm::vec3 t) {
    // glm::quat takes (w,x,y,z), so this is the pure quaternion of t; the dual part is ½·t·q,
    // stored as x,y,z,w like the real part.
    const glm::quat d = glm::quat(0.0f, t.x, t.y, t.z) * q * 0.5f;
    dual[static_cast<size_t>(2 * bone)] = glm::vec4(q.x, q.y, q.z, q.w);
    dual[static_cast<size_t>(2 * bone + 1)] = glm::vec4(d.x, d.y, d.z, d.w);
}

// Fixed fur length 0.02, region 0, comb along −x and occlusion 1; only position, normal, bones and
// weights vary between cases.
CatVertex vertex(glm::vec3 p, glm::vec3 n, glm::vec4 bones, glm::vec4 weights) {
    CatVertex v;
    v.posFur = glm::vec4(p, 0.02f);
    v.norRegion = glm::vec4(n, 0.0f);
    v.combAO = glm::vec4(-1.0f, 0.0f, 0.0f, 1.0f);
    v.bones = bones;
    v.weights = weights;
    return v;
}

void expectNear(glm::vec3 a, glm::vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(CatSkin, IdentityBonesAndNeutralBuildKeepTheBindPose) {
    const auto dual = identityBones();
    const glm::vec3 n = glm::normalize(glm::vec3(0.3f, -0.5f, 0.8f));
    // Several bone index sets, including high ones such as 30, must all give the bind pose when
    // every bone is identity.
    for (const glm::vec4& bones : {glm::vec4(0, 1, 2, 3), glm::vec4(8, 9, 10, 5), glm::vec4(30, 12, 3, 0)}) {
        const CatVertex v = vertex({0.2f, 0.4f, -0.05f}, n, bones, {0.4f, 0.3f, 0.2f, 0.1f});
        // First three build components of 1, 1, 0 leave the shape; the fourth, 0.7, must not move
        // the position, normal or comb either.
        const CatSkinned s = CatSkin::skin(v, dual, {1.0f, 1.0f, 0.0f, 0.7f});
        expectNear(s.position, glm::vec3(v.posFur), 1e-6f);
        expectNear(s.normal, n, 1e-6f);
        expectNear(s.comb, glm::vec3(-1.0f, 0.0f, 0.0f), 1e-6f);
    }
}

TEST(CatSkin, BuildScalesTheHeadAndPushesTheBody) {
    const auto dual = identityBones();
    // A head vertex moves away from the top of the neck by the head scale.
    const glm::vec3 p = CatBind::headCenter + glm::vec3(0.1f, 0.05f, 0.03f);
    const CatVertex head = vertex(p, {0, 1, 0}, {BONE_HEAD, 0, 0, 0}, {1, 0, 0, 0});
    const CatSkinned big = CatSkin::skin(head, dual, {1.42f, 1.0f, 0.0f, 0.0f});
    // The head is scaled about headJoint, e.g. an offset of 0.1 from it becomes 0.142.
    expectNear(big.position, CatBind::headJoint + (p - CatBind::headJoint) * 1.42f, 1e-6f);
    // A flank vertex of the ribs grows with girth and breath; the back line does not breathe.
    const CatVertex flank = vertex({0.1f, 0.4f, 0.1f}, {0, 0, 1}, {BONE_THORAX_A, 0, 0, 0}, {1, 0, 0, 0});
    const CatSkinned wide = CatSkin::skin(flank, dual, {1.0f, 1.1f, 0.01f, 0.0f});
    // For build y 1.1 and third component 0.01 the flank moves to 0.1 + 0.1·0.09 + 0.01 = 0.1109.
    EXPECT_NEAR(wide.position.z, 0.1f + 0.1f * 0.09f + 0.01f, 1e-6f);
    const CatVertex back = vertex({0.1f, 0.5f, 0.0f}, {0, 1, 0}, {BONE_THORAX_A, 0, 0, 0}, {1, 0, 0, 0});
    // The back-line vertex keeps y = 0.5 within 1e-7 under the same third component.
    EXPECT_NEAR(CatSkin::skin(back, dual, {1.0f, 1.0f, 0.01f, 0.0f}).position.y, 0.5f, 1e-7f);
}

TEST(CatSkin, CancellingBonesFollowTheFirst) {
    auto dual = identityBones();
    const glm::quat q0 = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.3f)));
    // Two bones at right angles to the first and nearly opposite to each other: after the sign
    // is taken against the first bone they still cancel, leaving a blend shorter than 0.25.
    const glm::quat a = q0 * glm::quat(0.0f, 1.0f, 0.0f, 0.0f);
    // b is the normalised quaternion with w 0.05 and x −1, so a and b point nearly opposite ways
    // and both have q0 dot product near 0.
    const glm::quat b = q0 * glm::normalize(glm::quat(0.05f, -1.0f, 0.0f, 0.0f));
    setBone(dual, 4, q0, {0.1f, -0.2f, 0.05f});
    setBone(dual, 6, a, {0.0f, 0.3f, 0.0f});
    setBone(dual, 7, b, {0.2f, 0.0f, 0.1f});
    // With weights 0.1, 0.45, 0.45 the real parts sum to about q0·(0.1225 + 0.0006i), which is
    // well under length 0.25.
    const CatVertex v = vertex({0.1f, 0.3f, 0.02f}, {0, 0, 1}, {4, 6, 7, 0}, {0.1f, 0.45f, 0.45f, 0});
    const CatSkinned s = CatSkin::skin(v, dual, {1.0f, 1.0f, 0.0f, 0.0f});
    // The expected result is bone 4's rigid motion alone: rotate by q0, then translate.
    expectNear(s.position, q0 * glm::vec3(0.1f, 0.3f, 0.02f) + glm::vec3(0.1f, -0.2f, 0.05f), 1e-5f);
    expectNear(s.normal, q0 * glm::vec3(0.0f, 0.0f, 1.0f), 1e-5f);
}

TEST(CatSkin, PositionAloneIsTheWholeSkinsPositionToTheBit) {
    auto dual = identityBones();
    const glm::quat q0 = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1.0f, 0.3f)));
    setBone(dual, 4, q0, {0.1f, -0.2f, 0.05f});
    setBone(dual, 6, q0 * glm::quat(0.0f, 1.0f, 0.0f, 0.0f), {0.0f, 0.3f, 0.0f});
    setBone(dual, 7, q0 * glm::normalize(glm::quat(0.05f, -1.0f, 0.0f, 0.0f)), {0.2f, 0.0f, 0.1f});
    // The head and thorax bones are posed, so the build's head scaling and flank push combine with
    // real motion.
    setBone(dual, BONE_HEAD, glm::angleAxis(-0.4f, glm::vec3(0.0f, 0.0f, 1.0f)), {0.02f, 0.1f, 0.0f});
    setBone(dual, BONE_THORAX_A, glm::angleAxis(1.9f, glm::vec3(1.0f, 0.0f, 0.0f)), {-0.3f, 0.0f, 0.2f});
    const glm::vec3 n = glm::normalize(glm::vec3(0.3f, -0.5f, 0.8f));
    const CatVertex vertices[] = {
        vertex({0.1f, 0.3f, 0.02f}, {0, 0, 1}, {4, 6, 7, 0}, {0.1f, 0.45f, 0.45f, 0}),   // nearly cancelling
        vertex(CatBind::headCenter, {0, 1, 0}, {BONE_HEAD, 4, 0, 0}, {0.7f, 0.3f, 0, 0}),  // scaled head
        vertex({0.1f, 0.4f, 0.1f}, n, {BONE_THORAX_A, 6, 0, 0}, {0.6f, 0.4f, 0, 0}),       // breathing flank
        vertex({0.2f, 0.1f, -0.05f}, n, {std::nanf(""), 80, -3, 7}, {0.25f, 0.25f, 0.25f, 0.25f}),
        vertex({0.2f, 0.1f, -0.05f}, n, {0, 0, 0, 0}, {0, 0, 0, 0}),  // no bone reaches it
    };
    // A neutral build, an enlarged one and a shrunk one with a negative third component.
    const glm::vec4 builds[] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.42f, 1.1f, 0.01f, 0.3f}, {0.8f, 0.9f, -0.02f, 0.0f}};
    for (const glm::vec4& build : builds)
        for (const CatVertex& v : vertices) {
            const glm::vec3 whole = CatSkin::skin(v, dual, build).position;
            const glm::vec3 alone = CatSkin::skinPosition(v, dual, build);
            // memcmp compares bytes, so a result differing by one bit or in the sign of zero
            // fails, while identical NaNs pass.
            EXPECT_EQ(std::memcmp(&whole, &alone, sizeof whole), 0)
                << whole.x << ' ' << whole.y << ' ' << whole.z << " vs " << alone.x << ' ' << alone.y << ' ' << alone.z;
        }
}
