#include <glm/geometric.hpp>

#include <cmath>
#include <cstdint>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"
#include "render/CatMeshBuilder.h"

// The collar: a flat band round the neck, an elliptic tube narrower sideways, 0.036 wide along
// the neck and about 0.012 thick.
namespace CatMeshBuilder {
namespace {

constexpr int kRings = 41;     // round the neck; the last repeats the first
constexpr int kPerRing = 9;    // round the band's section; the last repeats the first

}  // namespace

void buildCollar(CatMeshData& mesh) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const glm::vec3 along = CatBind::headJoint - CatBind::neckBase;
    const glm::vec3 f = glm::normalize(along);
    const glm::vec3 m = glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f) - f * f.y);
    const glm::vec3 w = glm::cross(f, m);
    const glm::vec3 centre = CatBind::neckBase + 0.42f * along;

    for (int a = 0; a < kRings; ++a) {
        // Closing ring and closing point take the first one's angle, so the seams are exact.
        const float theta = static_cast<float>(a % (kRings - 1)) / 40.0f * k2Pi;
        const glm::vec3 R = 0.76f * std::sin(theta) * w + std::cos(theta) * m;
        const glm::vec3 band = centre + 0.134f * R;
        for (int i = 0; i < kPerRing; ++i) {
            const float phi = static_cast<float>(i % (kPerRing - 1)) / 8.0f * k2Pi;
            const float cosP = std::cos(phi), sinP = std::sin(phi);
            CatVertex v;
            v.posFur = glm::vec4(band + 0.006f * cosP * R + 0.018f * sinP * f, 0.0f);
            v.norRegion = glm::vec4(glm::normalize(R * cosP + f * sinP), 0.0f);
            v.bones = glm::vec4(static_cast<float>(BONE_NECK_A), static_cast<float>(BONE_NECK_B), 0.0f, 0.0f);
            v.weights = glm::vec4(0.45f, 0.55f, 0.0f, 0.0f);
            mesh.vertices.push_back(v);
        }
    }
    for (std::uint32_t a = 0; a + 1 < kRings; ++a) {
        for (std::uint32_t i = 0; i + 1 < kPerRing; ++i) {
            const std::uint32_t q = first + kPerRing * a + i;
            mesh.collarIndices.insert(mesh.collarIndices.end(), {q, q + kPerRing, q + 1, q + 1, q + kPerRing, q + kPerRing + 1});
        }
    }
}

}  // namespace CatMeshBuilder
