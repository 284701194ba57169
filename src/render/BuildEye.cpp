#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"
#include "render/CatMeshBuilder.h"

// An eyeball: a sphere cap round the eye's axis, open at the back inside the head. The shader
// draws the almond, iris and pupil from the eye-local coordinates in combAO.
namespace CatMeshBuilder {
namespace {

constexpr int kRings = 27;     // polar angle 0…0.66π from the front pole
constexpr int kPerRing = 37;   // the last point of a ring repeats the first
constexpr int kSegments = 36;  // distinct points per ring

}  // namespace

void buildEye(float side, CatMeshData& mesh) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec3 centre = CatBind::head({0.674f, 0.798f, 0.047f * side});
    const glm::vec3 h = glm::normalize(glm::vec3(1.0f, 0.02f, 0.42f * side));
    const glm::vec3 u = glm::normalize(glm::vec3(h.z, 0.0f, -h.x));  // horizontal, toward −z
    const glm::vec3 v = glm::cross(h, u);                            // roughly up
    const float radius = 0.0265f * 1.22f;
    // u points to the cat's left on both eyes, so the right eye flips its first coordinate.
    const float m = side < 0.0f ? 1.0f : -1.0f;

    for (int i = 0; i < kRings; ++i) {
        const float theta = static_cast<float>(i) / 26.0f * 0.66f * kPi;
        const float sinT = std::sin(theta), cosT = std::cos(theta);
        for (int j = 0; j < kPerRing; ++j) {
            // The closing point takes the first point's angle, so the seam is exact.
            const float phi = static_cast<float>(j % kSegments) / 36.0f * k2Pi;
            const float sinP = std::sin(phi), cosP = std::cos(phi);
            const glm::vec3 dir = h * cosT + (u * cosP + v * sinP) * sinT;
            CatVertex vertex;
            vertex.posFur = glm::vec4(centre + radius * dir, side);
            vertex.norRegion = glm::vec4(dir, 0.0f);
            vertex.combAO = glm::vec4(m * sinT * cosP, sinT * sinP, cosT, 1.0f);
            vertex.masks = glm::vec4(0.0f);
            vertex.bones = glm::vec4(static_cast<float>(BONE_HEAD), 0.0f, 0.0f, 0.0f);
            vertex.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
            mesh.vertices.push_back(vertex);
        }
    }
    // Ring 0 is all pole, so its triangles have no area; they stay in to keep the grid regular.
    for (int i = 0; i < kRings - 1; ++i) {
        for (int j = 0; j < kPerRing - 1; ++j) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(kPerRing * i + j);
            const std::uint32_t b = a + 1, c = a + kPerRing, d = a + kPerRing + 1;
            const glm::vec3 pb(mesh.vertices[b].posFur), pc(mesh.vertices[c].posFur), pd(mesh.vertices[d].posFur);
            if (glm::dot(glm::cross(pd - pb, pc - pb), glm::vec3(mesh.vertices[c].norRegion)) >= 0.0f) {
                mesh.eyeIndices.insert(mesh.eyeIndices.end(), {a, b, c, b, d, c});
            } else {
                mesh.eyeIndices.insert(mesh.eyeIndices.end(), {a, c, b, b, c, d});
            }
        }
    }
}

}  // namespace CatMeshBuilder
