#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/CatMeshBuilder.h"

namespace {

using Row = std::array<float, BONE_COUNT>;

float sum(const Row& r) { return std::accumulate(r.begin(), r.end(), 0.0f); }

Row confined(Row row, glm::vec3 p) {
    CatMeshBuilder::confineWeights(row, p);
    return row;
}

CatVertex vertexAt(glm::vec3 p, glm::vec4 bones, glm::vec4 weights) {
    CatVertex v;
    v.posFur = glm::vec4(p, 0.01f);
    v.bones = bones;
    v.weights = weights;
    return v;
}

TEST(ConfineWeights, OnlyMovesWeightAndOnlyToTheTrunk) {
    SeededRNG rng(23);
    auto uniform = [&](double lo, double hi) { return static_cast<float>(Draw::halfOpen(rng, lo, hi)); };
    for (int n = 0; n < 10000; ++n) {
        Row row{};
        // Mostly sparse rows like a baked vertex's, some dense ones.
        const int used = n % 5 == 0 ? BONE_COUNT : 1 + static_cast<int>(Draw::below(rng, 6));
        for (int k = 0; k < used; ++k) row[static_cast<std::size_t>(Draw::below(rng, BONE_COUNT))] += uniform(0.0, 1.0);
        const float total = sum(row);
        for (float& w : row) w /= total;
        const glm::vec3 p(uniform(-1.15, 0.8), uniform(-0.03, 0.82), uniform(-0.2, 0.2));
        const Row out = confined(row, p);

        ASSERT_NEAR(sum(out), sum(row), 1e-5f) << n;
        for (int b = 0; b < BONE_COUNT; ++b) {
            const auto i = static_cast<std::size_t>(b);
            const bool untouched = b == 0 || (b >= 2 && b <= 4) || (b >= 6 && b <= 10) || b >= BONE_TAIL;
            if (untouched) {
                ASSERT_EQ(out[i], row[i]) << "bone " << b << " row " << n;
            }
            if (b == BONE_LUMBAR_A || b == BONE_CHEST) {
                ASSERT_GE(out[i], row[i]) << "bone " << b << " row " << n;
            }
            ASSERT_GE(out[i], -1e-7f) << "bone " << b << " row " << n;
        }
        // Never both a fore and a hind leg.
        float fore = 0.0f, hind = 0.0f;
        for (int b = BONE_SCAP_L; b <= BONE_FORE_PAW_R; ++b) fore += out[static_cast<std::size_t>(b)];
        for (int b = BONE_FEM_L; b <= BONE_HIND_PAW_R; ++b) hind += out[static_cast<std::size_t>(b)];
        ASSERT_FALSE(fore > 0.0f && hind > 0.0f) << n;
    }
}

// At z = 0, y = 0.4 the lower hind legs fall to the femurs, then half of every leg's weight
// goes to the trunk. The points are chosen near the thigh and the upper arm, where the
// segment rules move nothing, so what remains is that step and the chain rule.
TEST(ConfineWeights, MidLineAboveTheHocks) {
    Row hind{};
    hind[BONE_PELVIS] = 0.5f;
    hind[BONE_TIB_L] = hind[BONE_MET_L] = hind[BONE_TIB_R] = hind[BONE_MET_R] = 0.125f;
    const Row h = confined(hind, {-0.29f, 0.4f, 0.0f});
    EXPECT_NEAR(h[BONE_PELVIS], 0.5f, 1e-6f);
    EXPECT_NEAR(h[BONE_LUMBAR_A], 0.25f, 1e-6f);
    EXPECT_NEAR(h[BONE_FEM_L], 0.125f, 1e-6f);
    EXPECT_NEAR(h[BONE_FEM_R], 0.125f, 1e-6f);
    for (int b : {BONE_TIB_L, BONE_MET_L, BONE_HIND_PAW_L, BONE_TIB_R, BONE_MET_R, BONE_HIND_PAW_R}) EXPECT_EQ(h[static_cast<std::size_t>(b)], 0.0f);

    Row fore{};
    fore[BONE_CHEST] = 0.4f;
    fore[BONE_HUM_L] = fore[BONE_RAD_L] = 0.2f;
    fore[BONE_HUM_R] = fore[BONE_FORE_PAW_R] = 0.1f;
    const Row f = confined(fore, {0.3f, 0.4f, 0.0f});
    EXPECT_NEAR(f[BONE_CHEST], 0.7f, 1e-6f);
    // The trunk now holds nearly everything, so each leg's remainder rises to its humerus.
    EXPECT_NEAR(f[BONE_HUM_L], 0.2f, 1e-6f);
    EXPECT_NEAR(f[BONE_HUM_R], 0.1f, 1e-6f);
    for (int b : {BONE_RAD_L, BONE_FORE_PAW_L, BONE_RAD_R, BONE_FORE_PAW_R}) EXPECT_EQ(f[static_cast<std::size_t>(b)], 0.0f);
}

TEST(ConfineWeights, EqualForeAndHindLeaveTheForeLeg) {
    Row row{};
    row[BONE_PELVIS] = 0.4f;
    row[BONE_RAD_L] = 0.3f;
    row[BONE_TIB_L] = 0.3f;
    const Row out = confined(row, {0.0f, 0.1f, 0.0f});  // below the hocks: no mid-line rule
    for (int b = BONE_FEM_L; b <= BONE_HIND_PAW_R; ++b) EXPECT_EQ(out[static_cast<std::size_t>(b)], 0.0f) << b;
    EXPECT_FLOAT_EQ(out[BONE_LUMBAR_A], 0.3f);
    // The trunk-heavy vertex then hangs its fore-leg share on the humerus.
    EXPECT_FLOAT_EQ(out[BONE_HUM_L], 0.3f);
    EXPECT_EQ(out[BONE_RAD_L], 0.0f);
}

// A head vertex: no rule applies to head and neck bones.
const glm::vec3 kHead = CatBind::head({0.62f, 0.86f, 0.0f});

TEST(RelaxWeights, ZeroPassesOnlyConfineAndRepick) {
    std::vector<CatVertex> v{
        vertexAt(kHead, {8, 7, 6, 0}, {0.6f, 0.3f, 0.1f, 0.0f}),
        vertexAt(kHead, {8, 7, 0, 0}, {0.0004f, 0.9996f, 0.0f, 0.0f}),                // drops a tiny bone
        vertexAt({0.0f, 0.1f, 0.0f}, {0, 13, 20, 0}, {0.4f, 0.3f, 0.3f, 0.0f}),       // fore and hind
    };
    const std::vector<std::uint32_t> triangle{0, 1, 2};
    CatMeshBuilder::relaxWeights(v, triangle, 0);
    EXPECT_EQ(v[0].bones, glm::vec4(8, 7, 6, 0));
    EXPECT_EQ(v[0].weights, glm::vec4(0.6f, 0.3f, 0.1f, 0.0f));
    EXPECT_EQ(v[1].bones, glm::vec4(7, 0, 0, 0));
    EXPECT_EQ(v[1].weights, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(v[2].bones, glm::vec4(0, 1, 12, 0));
    EXPECT_NEAR(v[2].weights.x, 0.4f, 1e-6f);
    EXPECT_NEAR(v[2].weights.y, 0.3f, 1e-6f);
    EXPECT_NEAR(v[2].weights.z, 0.3f, 1e-6f);
}

TEST(RelaxWeights, SmoothsOverEdgesAndLeavesIsolatedVerticesAlone) {
    std::vector<CatVertex> v{
        vertexAt(kHead, {8, 0, 0, 0}, {1, 0, 0, 0}),
        vertexAt(kHead, {7, 0, 0, 0}, {1, 0, 0, 0}),
        vertexAt(kHead, {7, 0, 0, 0}, {1, 0, 0, 0}),
        vertexAt(kHead, {6, 7, 0, 0}, {0.75f, 0.25f, 0, 0}),  // in no triangle
    };
    const std::vector<CatVertex> before = v;
    // The same triangle twice: neighbours are counted once.
    const std::vector<std::uint32_t> triangles{0, 1, 2, 2, 1, 0};
    CatMeshBuilder::relaxWeights(v, triangles, 1);
    // One pass: 0.4 of its own row and 0.6 of its neighbours' mean.
    EXPECT_EQ(v[0].bones, glm::vec4(7, 8, 0, 0));
    EXPECT_NEAR(v[0].weights.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v[0].weights.y, 0.4f, 1e-6f);
    EXPECT_EQ(v[1].bones, glm::vec4(7, 8, 0, 0));
    EXPECT_NEAR(v[1].weights.x, 0.7f, 1e-6f);
    EXPECT_NEAR(v[1].weights.y, 0.3f, 1e-6f);

    std::vector<CatVertex> many = before;
    CatMeshBuilder::relaxWeights(many, triangles, 14);
    EXPECT_EQ(many[3].bones, before[3].bones);
    EXPECT_EQ(many[3].weights, before[3].weights);
    // Other lanes stay as they were.
    EXPECT_EQ(many[0].posFur, before[0].posFur);
    EXPECT_EQ(many[0].masks, before[0].masks);
}

TEST(RelaxWeights, AllTinyWeightsEndOnBoneZero) {
    std::vector<CatVertex> v{vertexAt(kHead, {8, 7, 6, 5}, {0.0005f, 0.0003f, 0.0002f, 0.0001f})};
    CatMeshBuilder::relaxWeights(v, {}, 3);
    EXPECT_EQ(v[0].bones, glm::vec4(0.0f));
    EXPECT_EQ(v[0].weights, glm::vec4(0.0f));
}

TEST(RelaxWeights, RefusesIndicesBeyondTheVertices) {
    std::vector<CatVertex> v{vertexAt(kHead, {8, 0, 0, 0}, {1, 0, 0, 0})};
    const std::vector<std::uint32_t> bad{0, 0, 1};
    EXPECT_THROW(CatMeshBuilder::relaxWeights(v, bad, 2), std::invalid_argument);
    EXPECT_EQ(v[0].weights, glm::vec4(1, 0, 0, 0));
}

}  // namespace
