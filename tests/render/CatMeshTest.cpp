#include <gtest/gtest.h>
#include <omp.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "MeshRaster.h"
#include "Pictures.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

// The whole cat as the program builds it. Building it is the slow part, so every check on the
// full mesh lives in one test case that builds it once (plus once more on a single thread).
namespace {

// Vertex and index counts after each builder of the fixed sequence.
struct Counts {
    std::size_t vertices, fur, eye, whisker, collar;
};
Counts countsOf(const CatMeshData& m) {
    return {m.vertices.size(), m.furIndices.size(), m.eyeIndices.size(), m.whiskerIndices.size(), m.collarIndices.size()};
}

// The same sequence as buildCat, stopping after each builder to count what it added.
std::vector<Counts> stepwiseCounts() {
    std::vector<Counts> out;
    CatMeshData mesh;
    CatMeshBuilder::buildBody(0.1f, mesh);  // a coarse body: only the parts are counted here
    out.push_back(countsOf(mesh));
    CatMeshBuilder::buildEar(-1.0f, mesh);
    CatMeshBuilder::buildEar(1.0f, mesh);
    out.push_back(countsOf(mesh));
    CatMeshBuilder::buildEye(-1.0f, mesh);
    CatMeshBuilder::buildEye(1.0f, mesh);
    out.push_back(countsOf(mesh));
    CatMeshBuilder::buildWhiskers(mesh);
    out.push_back(countsOf(mesh));
    CatMeshBuilder::buildCollar(mesh);
    out.push_back(countsOf(mesh));
    return out;
}

glm::vec3 pos(const CatVertex& v) { return glm::vec3(v.posFur); }

bool sameBytes(const CatMeshData& a, const CatMeshData& b) {
    auto same = [](const auto& x, const auto& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
    };
    return same(a.vertices, b.vertices) && same(a.furIndices, b.furIndices) && same(a.eyeIndices, b.eyeIndices) &&
           same(a.whiskerIndices, b.whiskerIndices) && same(a.collarIndices, b.collarIndices);
}

// ---- pictures -------------------------------------------------------------------------------

// Side view of the mesh grid's box from the left, 400 pixels a unit, with room above for the ears.
const MeshRaster::View kSide{780, 380, {-1.15f, 0.92f, -0.3f}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 400.0f};

// 39 distinct colours: hues round the wheel at three brightnesses.
glm::vec3 boneColour(int bone) {
    const float h = static_cast<float>((bone * 7) % 13) / 13.0f;
    const float value = 1.0f - 0.3f * static_cast<float>(bone % 3);
    const glm::vec3 rgb = glm::clamp(glm::abs(glm::fract(glm::vec3(h) + glm::vec3(1.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - 3.0f) - 1.0f,
                                     0.0f, 1.0f);
    return rgb * value;
}

glm::vec3 lit(const CatVertex& v, glm::vec3 base) {
    const glm::vec3 light = glm::normalize(glm::vec3(0.3f, 0.8f, -1.0f));
    const float lambert = std::max(0.0f, glm::dot(glm::vec3(v.norRegion), light));
    return base * (0.3f + 0.7f * lambert);
}

template <typename Colour>
MeshRaster::Canvas draw(const CatMeshData& mesh, Colour colour) {
    MeshRaster::Canvas canvas(kSide, {0.8f, 0.84f, 0.88f});
    auto triangles = [&](const std::vector<std::uint32_t>& list) {
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) {
            const CatVertex &a = mesh.vertices[list[t]], &b = mesh.vertices[list[t + 1]], &c = mesh.vertices[list[t + 2]];
            canvas.triangle(pos(a), pos(b), pos(c), colour(a, list[t]), colour(b, list[t + 1]), colour(c, list[t + 2]));
        }
    };
    triangles(mesh.furIndices);
    triangles(mesh.eyeIndices);
    triangles(mesh.collarIndices);
    for (std::size_t s = 0; s + 1 < mesh.whiskerIndices.size(); s += 2) {
        const CatVertex& a = mesh.vertices[mesh.whiskerIndices[s]];
        canvas.line(pos(a), pos(mesh.vertices[mesh.whiskerIndices[s + 1]]), colour(a, mesh.whiskerIndices[s]));
    }
    return canvas;
}

// Binary PLY with positions, normals and the coat masks as colours; whiskers as edges.
bool writePly(const CatMeshData& mesh, const std::string& name) {
    std::ofstream out(Pictures::folder() / name, std::ios::binary);
    const std::size_t faces = (mesh.furIndices.size() + mesh.eyeIndices.size() + mesh.collarIndices.size()) / 3;
    out << "ply\nformat binary_little_endian 1.0\ncomment Mewbarrow cat mesh, bind pose\n"
        << "element vertex " << mesh.vertices.size() << "\n"
        << "property float x\nproperty float y\nproperty float z\n"
        << "property float nx\nproperty float ny\nproperty float nz\n"
        << "property uchar red\nproperty uchar green\nproperty uchar blue\n"
        << "element face " << faces << "\nproperty list uchar uint vertex_indices\n"
        << "element edge " << mesh.whiskerIndices.size() / 2 << "\nproperty uint vertex1\nproperty uint vertex2\n"
        << "end_header\n";
    auto put = [&](const auto& value) { out.write(reinterpret_cast<const char*>(&value), sizeof(value)); };
    for (const CatVertex& v : mesh.vertices) {
        for (int i = 0; i < 3; ++i) put(v.posFur[i]);
        for (int i = 0; i < 3; ++i) put(v.norRegion[i]);
        for (int i = 0; i < 3; ++i) put(static_cast<std::uint8_t>(std::lround(std::clamp(v.masks[i], 0.0f, 1.0f) * 255.0f)));
    }
    for (const auto* list : {&mesh.furIndices, &mesh.eyeIndices, &mesh.collarIndices}) {
        for (std::size_t t = 0; t + 2 < list->size(); t += 3) {
            put(std::uint8_t{3});
            for (int k = 0; k < 3; ++k) put((*list)[t + static_cast<std::size_t>(k)]);
        }
    }
    for (const std::uint32_t i : mesh.whiskerIndices) put(i);
    return static_cast<bool>(out);
}

void writePictures(const CatMeshData& mesh, std::size_t bodyVertices) {
    const std::size_t ears = bodyVertices + 676, eyes = ears + 1998, whiskers = eyes + 108;
    const auto side = draw(mesh, [&](const CatVertex& v, std::uint32_t i) {
        glm::vec3 base(0.86f, 0.66f, 0.45f);                 // body
        if (i >= bodyVertices) base = {0.95f, 0.55f, 0.6f};  // ears
        if (i >= ears) base = {0.35f, 0.75f, 0.3f};          // eyes
        if (i >= eyes) base = {0.1f, 0.1f, 0.1f};            // whiskers
        if (i >= whiskers) base = {0.2f, 0.35f, 0.9f};       // collar
        return i >= eyes && i < whiskers ? base : lit(v, base);
    });
    EXPECT_TRUE(Pictures::write("mesh_side.png", side.picture()));
    const auto bones = draw(mesh, [](const CatVertex& v, std::uint32_t) { return boneColour(static_cast<int>(v.bones.x)); });
    EXPECT_TRUE(Pictures::write("mesh_bones.png", bones.picture()));
    const auto masks = draw(mesh, [](const CatVertex& v, std::uint32_t) { return glm::vec3(v.masks); });
    EXPECT_TRUE(Pictures::write("mesh_masks.png", masks.picture()));
    EXPECT_TRUE(writePly(mesh, "cat_mesh.ply"));

    // The silhouette stays within the sculpt's bounds, but for the ears, which rise above it.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int y = 0; y < kSide.height; ++y) {
        for (int x = 0; x < kSide.width; ++x) {
            if (!side.covered(x, y)) continue;
            const float mx = kSide.corner.x + (static_cast<float>(x) + 0.5f) / kSide.pixelsPerUnit;
            const float my = kSide.corner.y - (static_cast<float>(y) + 0.5f) / kSide.pixelsPerUnit;
            minX = std::min(minX, mx);
            maxX = std::max(maxX, mx);
            minY = std::min(minY, my);
            if (my < 0.68f) maxY = std::max(maxY, my);
        }
    }
    EXPECT_GE(minX, -1.07f);
    EXPECT_LE(maxX, 0.66f);
    EXPECT_GE(minY, -0.01f);
    EXPECT_LT(minX, -1.0f);
    EXPECT_GT(maxX, 0.6f);
    EXPECT_LT(minY, 0.01f);
}

// ---- the full build -------------------------------------------------------------------------

TEST(CatMesh, FullBuild) {
    const CatMeshData mesh = CatMeshBuilder::buildCat();

    const auto grid = CatMeshBuilder::detail::gridSize(CatMeshBuilder::kBodyCell);
    EXPECT_EQ(grid.nx, 229);
    EXPECT_EQ(grid.ny, 100);
    EXPECT_EQ(grid.nz, 47);

    // The body comes first; the parts add fixed amounts after it.
    const std::size_t parts = 676 + 1998 + 108 + 369;
    ASSERT_GT(mesh.vertices.size(), parts);
    const std::size_t body = mesh.vertices.size() - parts;
    const std::size_t bodyTriangles = mesh.furIndices.size() / 3 - 1152;
    EXPECT_NEAR(static_cast<double>(body), 29796.0, 12.0);
    EXPECT_NEAR(static_cast<double>(bodyTriangles), 59596.0, 24.0);
    EXPECT_EQ(mesh.eyeIndices.size(), 3u * 3744u);
    EXPECT_EQ(mesh.whiskerIndices.size(), 2u * 96u);
    EXPECT_EQ(mesh.collarIndices.size(), 3u * 640u);
    std::cout << "body: " << body << " vertices, " << bodyTriangles << " triangles\n";

    // Every index addresses a vertex; the body's triangles address only body vertices.
    for (const auto* list : {&mesh.furIndices, &mesh.eyeIndices, &mesh.whiskerIndices, &mesh.collarIndices}) {
        EXPECT_TRUE(std::all_of(list->begin(), list->end(), [&](std::uint32_t i) { return i < mesh.vertices.size(); }));
    }
    EXPECT_TRUE(std::all_of(mesh.furIndices.begin(), mesh.furIndices.begin() + static_cast<std::ptrdiff_t>(3 * bodyTriangles),
                            [&](std::uint32_t i) { return i < body; }));

    // The body is the surface net, baked: same vertex count, same triangles. Every net triangle
    // faces out of the body.
    const auto net = CatMeshBuilder::detail::surfaceNet(CatMeshBuilder::kBodyCell);
    EXPECT_EQ(net.positions.size(), body);
    EXPECT_TRUE(std::equal(net.triangles.begin(), net.triangles.end(), mesh.furIndices.begin(),
                           mesh.furIndices.begin() + static_cast<std::ptrdiff_t>(3 * bodyTriangles)));
    int inward = 0;
    for (std::size_t t = 0; t < net.triangles.size(); t += 3) {
        const glm::vec3 a = net.positions[net.triangles[t]], b = net.positions[net.triangles[t + 1]],
                        c = net.positions[net.triangles[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), CatSculpt::normal((a + b + c) / 3.0f, 0.003f)) < 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0);

    // Body weights: normalised (or all zero) and strongest first; occlusion within its range.
    float lowestAO = 2.0f, highestAO = -1.0f, lowestY = 1e9f;
    int badSums = 0, unordered = 0;
    for (std::size_t v = 0; v < body; ++v) {
        const CatVertex& x = mesh.vertices[v];
        const glm::vec4 w = x.weights;
        const float sum = w.x + w.y + w.z + w.w;
        if (!(std::fabs(sum - 1.0f) <= 1e-5f || (w == glm::vec4(0.0f)))) ++badSums;
        if (w.x < w.y || w.y < w.z || w.z < w.w) ++unordered;
        lowestAO = std::min(lowestAO, x.combAO.w);
        highestAO = std::max(highestAO, x.combAO.w);
        lowestY = std::min(lowestY, x.posFur.y);
    }
    EXPECT_EQ(badSums, 0);
    EXPECT_EQ(unordered, 0);
    // The creases are dark, though with this sculpt none reaches the 0.18 floor (about 0.33
    // between the hind legs is the darkest).
    EXPECT_GE(lowestAO, 0.18f);
    EXPECT_LT(lowestAO, 0.5f);
    EXPECT_LE(highestAO, 1.0f);
    EXPECT_GE(lowestY, -0.01f);
    std::cout << "lowest occlusion " << lowestAO << ", lowest vertex y " << lowestY << "\n";

    // The highest vertex is an ear's.
    const auto top = std::max_element(mesh.vertices.begin(), mesh.vertices.end(),
                                      [](const CatVertex& a, const CatVertex& b) { return a.posFur.y < b.posFur.y; });
    EXPECT_TRUE(top->norRegion.w == 2.0f || top->norRegion.w == 3.0f);
    EXPECT_NEAR(top->posFur.y, 0.74f, 0.03f);
    // Away from the ears the mesh keeps within the sculpt's bounds.
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        if (v >= body && v < body + 676) continue;
        const glm::vec3 p = pos(mesh.vertices[v]);
        EXPECT_TRUE(p.x >= -1.07f && p.x <= 0.66f && p.y >= -0.01f && p.y <= 0.67f) << "vertex " << v;
    }

    writePictures(mesh, body);

    // One thread builds the very same bytes.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const CatMeshData single = CatMeshBuilder::buildCat();
    omp_set_num_threads(threads);
    EXPECT_TRUE(sameBytes(mesh, single));
}

TEST(CatMesh, PartsAddFixedCounts) {
    const std::vector<Counts> c = stepwiseCounts();
    EXPECT_EQ(c[1].vertices - c[0].vertices, 676u);
    EXPECT_EQ((c[1].fur - c[0].fur) / 3, 1152u);
    EXPECT_EQ(c[2].vertices - c[1].vertices, 1998u);
    EXPECT_EQ(c[2].eye / 3, 3744u);
    EXPECT_EQ(c[3].vertices - c[2].vertices, 108u);
    EXPECT_EQ(c[3].whisker / 2, 96u);
    EXPECT_EQ(c[4].vertices - c[3].vertices, 369u);
    EXPECT_EQ(c[4].collar / 3, 640u);
    EXPECT_EQ(c[4].fur, c[1].fur);
}

}  // namespace
