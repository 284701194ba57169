/*
 * Checks the skinning audit in parts: edge sampling from the fur triangles, the list of clip pairs
 * to skin, the median, the one-bone move the audit compares with the skinning code, and the
 * printed lists. A small hand-built mesh and hand-made findings keep every expected list traceable
 * by hand.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "MemoryStream.h"
#include "devtools/CatAudit.h"
#include "motion/CatAnimator.h"
#include "motion/CatRig.h"
#include "render/CatSkin.h"

namespace {

// Fur 0.02 rides in the position's w, the normal points up, and the whole weight sits in the first
// bone slot, whose bone index stays zero from the value initialisation.
CatVertex vertexAt(float x, float y, float z) {
    CatVertex v{};
    v.posFur = glm::vec4(x, y, z, 0.02f);
    v.norRegion = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    return v;
}

// Two triangles sharing the edge 1-2, one with a short edge 4-5, one too small to sample
// (7-8-9), and a dangling index at the end.
CatMeshData fixtureMesh() {
    CatMeshData mesh;
    mesh.vertices = {vertexAt(0, 0, 0),      vertexAt(1, 0, 0),          vertexAt(0, 1, 0), vertexAt(1, 1, 0),
                     vertexAt(0, 0, 1),      vertexAt(0.003f, 0, 1),     vertexAt(0, 1, 1), vertexAt(0, 0, 2),
                     vertexAt(0.004f, 0, 2), vertexAt(0.002f, 0.002f, 2)};
    // Thirteen indices make four whole triangles (0-1-2, 2-1-3, 4-5-6, 7-8-9) and one leftover
    // index that forms no triangle.
    mesh.furIndices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 8, 9, 0};
    return mesh;
}

struct Edge {
    std::int32_t a, b;
};

std::vector<Edge> edgesOf(const CatAudit::SkinSample& s) {
    std::vector<Edge> out;
    for (const auto& e : s.edges) out.push_back({e.a, e.b});
    return out;
}

bool operator==(const Edge& x, const Edge& y) { return x.a == y.a && x.b == y.b; }
std::ostream& operator<<(std::ostream& o, const Edge& e) { return o << "(" << e.a << ", " << e.b << ")"; }

TEST(AuditSkinSample, EveryTriangle) {
    const CatAudit::SkinSample s = CatAudit::sampleEdges(fixtureMesh(), 1);
    // Mesh vertices in order of first use; 7, 8 and 9 only have short edges.
    EXPECT_EQ(s.vertices, (std::vector<std::uint32_t>{0, 1, 2, 3, 5, 6, 4}));
    // The shared edge is listed twice, once from each triangle; 4-5 is too short.
    const std::vector<Edge> expected{{0, 1}, {1, 2}, {2, 0}, {2, 1}, {1, 3}, {3, 2}, {4, 5}, {5, 6}};
    // Edge ends are positions in s.vertices, not mesh indices, and a vertex joins that list only
    // when a kept edge first uses it: after mesh edge 4-5 is dropped, edges (4, 5) and (5, 6) are
    // mesh 5-6 and 6-4. Triangle 7-8-9 has edges of 0.004 and under, so none is kept.
    EXPECT_EQ(edgesOf(s), expected);
    ASSERT_EQ(s.edges.size(), 8u);
    // Rest lengths come from mesh positions: edge 1-2 runs from (1, 0) to (0, 1), a length of the
    // square root of 2.
    EXPECT_FLOAT_EQ(s.edges[1].rest, std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(s.edges[0].rest, 1.0f);
}

TEST(AuditSkinSample, EverySecondTriangle) {
    // A stride of 2 samples triangles 0 and 2 only, so mesh 3 never appears and mesh 5, 6 and 4
    // take positions 3, 4 and 5.
    const CatAudit::SkinSample s = CatAudit::sampleEdges(fixtureMesh(), 2);
    EXPECT_EQ(s.vertices, (std::vector<std::uint32_t>{0, 1, 2, 5, 6, 4}));
    const std::vector<Edge> expected{{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}};
    EXPECT_EQ(edgesOf(s), expected);
}

TEST(AuditSkinSample, NoFurNoEdges) {
    CatMeshData mesh = fixtureMesh();
    mesh.furIndices.clear();
    const CatAudit::SkinSample s = CatAudit::sampleEdges(mesh, 5);
    EXPECT_TRUE(s.edges.empty());
    EXPECT_TRUE(s.vertices.empty());
}

TEST(AuditSkinPairs, HeldPosesAndTransitions) {
    const auto held = CatAudit::skinPairs(CatAudit::skinClips, true, true);
    ASSERT_EQ(held.size(), 17u);
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].first, CatAudit::skinClips[i]);
        EXPECT_EQ(held[i].second, CatAudit::skinClips[i]);
        EXPECT_EQ(held[i].secondFacing, 1.0f);  // a held pose never turns
    }

    // Transitions are the 17 x 16 = 272 ordered pairs of different clips, the first clip changing
    // slowest: each first clip owns 16 rows, so index 16 starts the second clip's row. The second
    // flag sets the second clip's facing to -1; without it every pair keeps 1.
    const auto turning = CatAudit::skinPairs(CatAudit::skinClips, true, false);
    ASSERT_EQ(turning.size(), 272u);
    EXPECT_EQ(turning[0].first, CatClip::stand);
    EXPECT_EQ(turning[0].second, CatClip::gait);
    EXPECT_EQ(turning[16].first, CatClip::gait);
    EXPECT_EQ(turning[16].second, CatClip::stand);
    EXPECT_EQ(turning[271].first, CatClip::wiggle);
    EXPECT_EQ(turning[271].second, CatClip::stalk);
    for (const auto& p : turning) {
        EXPECT_NE(p.first, p.second);
        EXPECT_EQ(p.secondFacing, -1.0f);
    }
    for (const auto& p : CatAudit::skinPairs(CatAudit::skinClips, false, false)) EXPECT_EQ(p.secondFacing, 1.0f);
}

TEST(AuditSkin, MedianIsAtHalfTheCount) {
    // The median is the sorted element at index count / 2, so four values give the upper middle
    // one, 3, instead of an average of 2 and 3.
    EXPECT_EQ(CatAudit::median({4.0f, 1.0f, 3.0f, 2.0f}), 3.0f);
    EXPECT_EQ(CatAudit::median({5.0f, 1.0f, 3.0f}), 3.0f);
    EXPECT_EQ(CatAudit::median({7.0f}), 7.0f);
}

TEST(AuditSkin, RestBuildLeavesRestPointsAndOneBoneIsMoved) {
    const CatVertex v = [] {
        CatVertex x = vertexAt(0.2f, 0.3f, 0.05f);
        x.norRegion = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);  // a flank normal: breath would move it
        return x;
    }();
    const CatSkeleton rest;  // every bone at the identity
    EXPECT_EQ(CatSkin::skin(v, rest.dual, {1.0f, 1.0f, 0.0f, 0.0f}).position, glm::vec3(v.posFur));

    // A posed skeleton: a vertex on one bone alone goes where that bone carries it.
    CatAnimator animator(7);
    animator.snap(CatClip::sit, 1.0f);
    const CatSkeleton posed = CatRig::solve(animator.pose, animator.yaw, 0.0f, CatBuild{});
    for (int bone : {0, 5, 8, 13, 24, 38}) {
        CatVertex one = v;
        one.bones = glm::vec4(static_cast<float>(bone), 0.0f, 0.0f, 0.0f);
        const glm::vec3 skinned = CatSkin::skin(one, posed.dual, {1.0f, 1.0f, 0.0f, 0.0f}).position;
        // For each listed bone the audit's one-bone transform must land within 1e-5 of the
        // skinner's result on the posed skeleton.
        const glm::vec3 moved = CatAudit::moved(posed, bone, glm::vec3(v.posFur));
        EXPECT_NEAR(skinned.x, moved.x, 1e-5f) << bone;
        EXPECT_NEAR(skinned.y, moved.y, 1e-5f) << bone;
        EXPECT_NEAR(skinned.z, moved.z, 1e-5f) << bone;
    }
}

CatAudit::SkinFinding finding(const char* from, const char* to, float stretch, float lowest, float jump) {
    // Every finding has the time 1.25 s, so each printed line reads "at 1.25s".
    return CatAudit::SkinFinding{from, to, stretch, lowest, jump, 1.25f};
}

TEST(AuditSkin, PrintedListsAndMedians) {
    const std::vector<CatAudit::SkinFinding> held{finding("stand", "stand", 1.2f, 0.01f, 0.0f),
                                                  finding("sit", "sit", 1.5f, -0.02f, 0.0f)};
    // Equal stretch, lowest and jump between the first two: they stay in pair order.
    const std::vector<CatAudit::SkinFinding> transitions{finding("stand", "sit", 2.0f, 0.005f, 0.01f),
                                                         finding("sit", "stand", 2.0f, 0.005f, 0.01f),
                                                         finding("loaf", "sit", 3.3f, -0.031f, 0.002f)};
    MemoryStream out;
    // Held poses print by rising lowest point; the transition lists sort by stretch falling,
    // lowest rising and jump falling, ties in input order. Medians take index 1 of three sorted
    // values: lowest -0.031, 0.005, 0.005 gives 0.005, jump 0.002, 0.010, 0.010 gives 0.010.
    CatAudit::printSkin(out.file(), held, transitions);
    const std::vector<std::string> expected{
        "Held poses:",
        "  sit: lowest -0.020, stretch 1.5",
        "  stand: lowest 0.010, stretch 1.2",
        "Skin, 3 transitions:",
        " most stretched:",
        "  loaf > sit: stretch 3.3 at 1.25s, lowest -0.031, jump 0.002",
        "  stand > sit: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        "  sit > stand: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        " lowest:",
        "  loaf > sit: stretch 3.3 at 1.25s, lowest -0.031, jump 0.002",
        "  stand > sit: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        "  sit > stand: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        " fastest:",
        "  stand > sit: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        "  sit > stand: stretch 2.0 at 1.25s, lowest 0.005, jump 0.010",
        "  loaf > sit: stretch 3.3 at 1.25s, lowest -0.031, jump 0.002",
        " medians: stretch 2.0, lowest 0.005, jump 0.010",
    };
    EXPECT_EQ(out.lines(), expected);
}

TEST(AuditSkin, PrintedListsStopAtTwelveAndEight) {
    std::vector<CatAudit::SkinFinding> transitions;
    for (int i = 0; i < 20; ++i)
        transitions.push_back(finding("stand", "sit", 1.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f));
    MemoryStream out;
    // An empty held list still prints its heading; the three lists then stop at twelve, eight and
    // eight lines.
    CatAudit::printSkin(out.file(), {}, transitions);
    const std::vector<std::string> lines = out.lines();
    ASSERT_EQ(lines.size(), 1u + 1u + 1u + 12u + 1u + 8u + 1u + 8u + 1u);
    EXPECT_EQ(lines[1], "Skin, 20 transitions:");
    // The most stretched of 1.0 to 2.9 in steps of 0.1 is the last, 1.0 + 0.1 * 19 = 2.9.
    EXPECT_EQ(lines[3], "  stand > sit: stretch 2.9 at 1.25s, lowest 0.000, jump 0.000");
    // Twenty sorted stretches give index 10, 1.0 + 0.1 * 10 = 2.0.
    EXPECT_EQ(lines.back(), " medians: stretch 2.0, lowest 0.000, jump 0.000");
}

}  // namespace
