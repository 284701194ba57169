/*
 * Tests CatMeshBuilder's part builders, each of which appends vertices and indices to a
 * CatMeshData: ears, eyes, whiskers and collar. Paired parts are built with s = −1 and s = +1 and
 * must be exact z mirrors of each other. The checks also cover fixed vertex and index counts, bone
 * bindings and region tags in norRegion.w. Winding is checked too, so that triangle normals agree
 * with vertex normals or point out of the eyeball. The collar case shows that a builder appends
 * after vertices already present and offsets its indices to match.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/CatMeshBuilder.h"

namespace {

// Left and right parts are compared through negated z only.
glm::vec3 mirrored(glm::vec3 v) { return {v.x, v.y, -v.z}; }

void expectNear(glm::vec3 a, glm::vec3 b, const char* what, std::size_t i) {
    EXPECT_NEAR(a.x, b.x, 1e-6f) << what << " " << i;
    EXPECT_NEAR(a.y, b.y, 1e-6f) << what << " " << i;
    EXPECT_NEAR(a.z, b.z, 1e-6f) << what << " " << i;
}

// Runs one builder on an empty mesh, so the part's indices start at 0.
template <typename Build>
CatMeshData built(Build build) {
    CatMeshData mesh;
    build(mesh);
    return mesh;
}

TEST(MeshParts, EarsMirrorAndFaceTheirNormals) {
    const CatMeshData left = built([](CatMeshData& m) { CatMeshBuilder::buildEar(-1.0f, m); });
    const CatMeshData right = built([](CatMeshData& m) { CatMeshBuilder::buildEar(1.0f, m); });
    // Each ear has two 13×13 skins (2·169 = 338 vertices), and each skin has 12×12 quads of two
    // triangles (288 per skin, 576 in all).
    ASSERT_EQ(left.vertices.size(), 338u);
    ASSERT_EQ(left.furIndices.size(), 3u * 576u);
    ASSERT_EQ(right.vertices.size(), 338u);
    for (std::size_t i = 0; i < left.vertices.size(); ++i) {
        const CatVertex &l = left.vertices[i], &r = right.vertices[i];
        expectNear(glm::vec3(r.posFur), mirrored(glm::vec3(l.posFur)), "ear position", i);
        expectNear(glm::vec3(r.norRegion), mirrored(glm::vec3(l.norRegion)), "ear normal", i);
        EXPECT_EQ(l.bones.x, static_cast<float>(BONE_EAR_L));
        EXPECT_EQ(r.bones.x, static_cast<float>(BONE_EAR_R));
        // The first skin (vertices 0–168) is tagged region 3 and the second (169–337) region 2.
        EXPECT_EQ(l.norRegion.w, i < 169 ? 3.0f : 2.0f);
    }
    // The bottom row of each skin hangs entirely on the head.
    for (std::size_t skin : {0u, 169u}) {
        for (std::size_t j = 0; j < 13; ++j) {
            const CatVertex& v = left.vertices[skin + j];
            // The bone index stays the ear's, but all weight goes to the head, so the root follows
            // the head alone.
            EXPECT_EQ(v.bones, glm::vec4(BONE_EAR_L, BONE_HEAD, 0, 0));
            EXPECT_EQ(v.weights, glm::vec4(0, 1, 0, 0));
        }
    }
    // Outer skin faces back (−t), inner forward (+t); every triangle faces its vertices' way.
    for (const CatMeshData* ear : {&left, &right}) {
        const float s = ear == &left ? -1.0f : 1.0f;
        // t is the ear's facing direction, mirrored in z by s.
        const glm::vec3 t = glm::normalize(glm::vec3(0.72f, 0.06f, 0.7f * s));
        for (std::size_t i = 0; i < ear->vertices.size(); ++i) {
            const float facing = glm::dot(glm::vec3(ear->vertices[i].norRegion), t);
            EXPECT_TRUE(i < 169 ? facing <= 0.0f : facing >= 0.0f) << i;
        }
        for (std::size_t k = 0; k < ear->furIndices.size(); k += 3) {
            const CatVertex &a = ear->vertices[ear->furIndices[k]], &b = ear->vertices[ear->furIndices[k + 1]],
                            &c = ear->vertices[ear->furIndices[k + 2]];
            // The winding's cross product must agree with the summed vertex normals, or the
            // triangle would be culled or lit from the wrong side.
            const glm::vec3 n = glm::cross(glm::vec3(b.posFur - a.posFur), glm::vec3(c.posFur - a.posFur));
            const glm::vec3 vn = glm::vec3(a.norRegion) + glm::vec3(b.norRegion) + glm::vec3(c.norRegion);
            EXPECT_GT(glm::dot(n, vn), 0.0f) << "triangle " << k / 3;
        }
    }
    // The second skin's indices start at its own first vertex.
    EXPECT_EQ(left.furIndices[3 * 288], 169u);
}

TEST(MeshParts, EyesMirrorRoundTheRing) {
    const CatMeshData left = built([](CatMeshData& m) { CatMeshBuilder::buildEye(-1.0f, m); });
    const CatMeshData right = built([](CatMeshData& m) { CatMeshBuilder::buildEye(1.0f, m); });
    // 27 rings of 37 points give 999 vertices, and 26×36 quads of two triangles give 1872.
    ASSERT_EQ(left.vertices.size(), 999u);
    ASSERT_EQ(left.eyeIndices.size(), 3u * 1872u);
    for (std::size_t i = 0; i < 27; ++i) {
        for (std::size_t j = 0; j < 37; ++j) {
            // Mirroring maps ring angle j to (18 − j) mod 36, e.g. 0→18 and 20→34; the closing
            // point 36 also maps to 18, as 0 does.
            const std::size_t jl = (18 + 36 - j) % 36;
            const CatVertex &r = right.vertices[37 * i + j], &l = left.vertices[37 * i + jl];
            expectNear(glm::vec3(r.posFur), mirrored(glm::vec3(l.posFur)), "eye position", 37 * i + j);
            expectNear(glm::vec3(r.norRegion), mirrored(glm::vec3(l.norRegion)), "eye normal", 37 * i + j);
            // The eye-local coordinates in combAO are not mirrored, so both eyes share one local
            // frame.
            expectNear(glm::vec3(r.combAO), glm::vec3(l.combAO), "eye-local", 37 * i + j);
        }
    }
    // posFur.w carries the side, −1 or +1.
    EXPECT_EQ(left.vertices[0].posFur.w, -1.0f);
    EXPECT_EQ(right.vertices[0].posFur.w, 1.0f);

    // Ring 0 is the front pole, 37 times; every closing point repeats its ring's first.
    for (float s : {-1.0f, 1.0f}) {
        const CatMeshData& eye = s < 0.0f ? left : right;
        const glm::vec3 c = CatBind::head({0.674f, 0.798f, 0.047f * s});
        const glm::vec3 h = glm::normalize(glm::vec3(1.0f, 0.02f, 0.42f * s));
        // The pole lies 0.0265·1.22 ≈ 0.0323 from the eye centre along h.
        const glm::vec3 pole = c + 0.0265f * 1.22f * h;
        for (std::size_t j = 0; j < 37; ++j) expectNear(glm::vec3(eye.vertices[j].posFur), pole, "pole", j);
        for (std::size_t i = 0; i < 27; ++i) EXPECT_EQ(eye.vertices[37 * i].posFur, eye.vertices[37 * i + 36].posFur);
        // Every triangle with an area faces out of the ball.
        for (std::size_t k = 0; k < eye.eyeIndices.size(); k += 3) {
            const glm::vec3 a(eye.vertices[eye.eyeIndices[k]].posFur), b(eye.vertices[eye.eyeIndices[k + 1]].posFur),
                cc(eye.vertices[eye.eyeIndices[k + 2]].posFur);
            const glm::vec3 n = glm::cross(b - a, cc - a);
            // Triangles at the pole, whose 37 points coincide, have no area and no direction.
            if (glm::length(n) < 1e-9f) continue;
            EXPECT_GT(glm::dot(n, (a + b + cc) / 3.0f - c), 0.0f) << k / 3;
        }
    }
}

TEST(MeshParts, WhiskersAreSeparatePolylinesThatMirror) {
    const CatMeshData m = built([](CatMeshData& mesh) { CatMeshBuilder::buildWhiskers(mesh); });
    // 12 whiskers of 9 points give 108 vertices; 8 segments of 2 indices each give 192, and no
    // segment joins one whisker's tip (9w+8) to the next root.
    ASSERT_EQ(m.vertices.size(), 108u);
    ASSERT_EQ(m.whiskerIndices.size(), 192u);
    for (std::uint32_t w = 0; w < 12; ++w) {
        for (std::uint32_t k = 0; k < 8; ++k) {
            EXPECT_EQ(m.whiskerIndices[2 * (8 * w + k)], 9 * w + k);
            EXPECT_EQ(m.whiskerIndices[2 * (8 * w + k) + 1], 9 * w + k + 1);
        }
    }
    // The first 54 vertices are 6 whiskers; vertex 54+i mirrors vertex i.
    for (std::size_t i = 0; i < 54; ++i) {
        const CatVertex &l = m.vertices[i], &r = m.vertices[54 + i];
        expectNear(glm::vec3(r.posFur), mirrored(glm::vec3(l.posFur)), "whisker", i);
        EXPECT_EQ(r.posFur.w, l.posFur.w);
        EXPECT_EQ(l.norRegion, glm::vec4(0, 1, 0, 0));
    }
    // Opacity fades from root to tip.
    EXPECT_FLOAT_EQ(m.vertices[0].posFur.w, 0.95f);
    // The tip's opacity is 0.4 of its root's 0.95; vertex 45 = 9·5 is the root of the sixth
    // whisker, at 0.75.
    EXPECT_FLOAT_EQ(m.vertices[8].posFur.w, 0.4f * 0.95f);
    EXPECT_FLOAT_EQ(m.vertices[45].posFur.w, 0.75f);
}

TEST(MeshParts, CollarClosesOnItself) {
    CatMeshData m;
    CatMeshBuilder::buildWhiskers(m);  // the collar offsets by what is already there
    CatMeshBuilder::buildCollar(m);
    // The collar is 41 rings of 9 points (369 vertices) with 40×8 quads of two triangles (640).
    ASSERT_EQ(m.vertices.size(), 108u + 369u);
    ASSERT_EQ(m.collarIndices.size(), 3u * 640u);
    const CatVertex* c = &m.vertices[108];
    // Ring 40 repeats ring 0, closing the band round the neck, and in every ring point 8 repeats
    // point 0.
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(c[i].posFur, c[9 * 40 + i].posFur) << i;
    for (std::size_t a = 0; a < 41; ++a) EXPECT_EQ(c[9 * a].posFur, c[9 * a + 8].posFur) << a;
    // All collar indices are offset by the 108 whisker vertices, so they run from 108 to 476.
    EXPECT_EQ(*std::min_element(m.collarIndices.begin(), m.collarIndices.end()), 108u);
    EXPECT_EQ(*std::max_element(m.collarIndices.begin(), m.collarIndices.end()), 108u + 368u);
    // The band wraps the neck: all of it lies 0.1 to 0.14 from the neck's axis.
    const glm::vec3 f = glm::normalize(CatBind::headJoint - CatBind::neckBase);
    for (std::size_t i = 0; i < 369; ++i) {
        const glm::vec3 d = glm::vec3(c[i].posFur) - CatBind::neckBase;
        // Removes the component along the neckBase→headJoint axis to get the distance from that
        // axis; the bounds 0.09–0.145 leave slack around 0.1–0.14.
        const float radial = glm::length(d - f * glm::dot(d, f));
        EXPECT_GT(radial, 0.09f) << i;
        EXPECT_LT(radial, 0.145f) << i;
        EXPECT_EQ(c[i].bones, glm::vec4(BONE_NECK_A, BONE_NECK_B, 0, 0));
        // Collar normals must be unit length.
        EXPECT_NEAR(glm::length(glm::vec3(c[i].norRegion)), 1.0f, 1e-5f);
    }
}

}  // namespace
