/*
 * Appends the whisker polylines to the mesh. For each side, left (−1) first, it adds the five
 * muzzle whiskers from the table and then one whisker above the eye. Each whisker is nine points
 * joined by eight segments in whiskerIndices. Every point lies on a straight ray from a root
 * placed through CatBind::head, lowered by a sag that grows with t², and its opacity is carried in
 * posFur.w. All points are bound wholly to the head bone and share one fixed upward normal.
 */
#include <glm/geometric.hpp>

#include <array>
#include <cstdint>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "render/CatMeshBuilder.h"

// Whiskers as polylines: five from each whisker pad fanning outward and back, one above each
// eye, all sagging toward the tip and fading from root to tip.
namespace CatMeshBuilder {
namespace {

constexpr float kHeadScale = 1.22f;
// Nine points give eight segments; point k sits at t = k / 8, from 0 at the root to 1 at the tip.
constexpr int kPoints = 9;

struct MuzzleWhisker {
    float x0, y0, rise, length;
};

// Each row holds the root x and y in head-design coordinates, the y part of the direction before
// normalising (the top whisker rises most, the last droops), and the length before head scaling.
constexpr std::array<MuzzleWhisker, 5> kMuzzle{{
    {0.738f, 0.733f, 0.28f, 0.245f},
    {0.732f, 0.727f, 0.12f, 0.27f},
    {0.728f, 0.72f, -0.04f, 0.265f},
    {0.73f, 0.713f, -0.2f, 0.235f},
    {0.735f, 0.707f, -0.36f, 0.19f},
}};

CatVertex whiskerVertex(glm::vec3 p, float opacity) {
    CatVertex v;
    v.posFur = glm::vec4(p, opacity);
    v.norRegion = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    v.bones = glm::vec4(static_cast<float>(BONE_HEAD), 0.0f, 0.0f, 0.0f);
    v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    return v;
}

// Appends one whisker: its points and the segments between consecutive ones.
template <typename PointAt>
void appendWhisker(CatMeshData& mesh, PointAt pointAt) {
    // The vertex count is read before any push, so this whisker's segment indices point at its own
    // points whatever the mesh already held.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int k = 0; k < kPoints; ++k) mesh.vertices.push_back(pointAt(static_cast<float>(k) / 8.0f));
    for (std::uint32_t k = 1; k < kPoints; ++k) mesh.whiskerIndices.insert(mesh.whiskerIndices.end(), {first + k - 1, first + k});
}

}  // namespace

void buildWhiskers(CatMeshData& mesh) {
    for (const float s : {-1.0f, 1.0f}) {
        for (const MuzzleWhisker& w : kMuzzle) {
            const glm::vec3 root = CatBind::head({w.x0, w.y0, 0.043f * s});
            const glm::vec3 d = glm::normalize(glm::vec3(-0.32f, w.rise, 0.95f * s));
            appendWhisker(mesh, [&](float t) {
                // The sag is in model units and is not scaled with the head. At the tip (t = 1) it
                // lowers the point by 0.05, and the opacity falls to 0.4 × 0.95 = 0.38.
                const glm::vec3 p = root + d * (t * w.length * kHeadScale) - glm::vec3(0.0f, 0.05f * t * t, 0.0f);
                return whiskerVertex(p, (1.0f - 0.6f * t) * 0.95f);
            });
        }
        const glm::vec3 root = CatBind::head({0.69f, 0.846f, 0.05f * s});
        const glm::vec3 d = glm::normalize(glm::vec3(0.15f, 0.85f, 0.55f * s));
        appendWhisker(mesh, [&](float t) {
            const glm::vec3 p = root + d * (0.09f * t) - glm::vec3(0.0f, 0.015f * t * t, 0.0f);
            return whiskerVertex(p, (1.0f - 0.6f * t) * 0.75f);
        });
    }
}

}  // namespace CatMeshBuilder
