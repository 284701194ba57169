#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"
#include "render/CatMarkings.h"
#include "render/CatMeshBuilder.h"

// An ear: two curved skins of fur, the outer one behind the inner one, on a triangle from the
// base to the tip. Laid out in head-design coordinates, lengths scaled with the head.
namespace CatMeshBuilder {
namespace {

constexpr float kHeadScale = 1.22f;
constexpr int kRows = 13;  // C = i / 12, base to tip
constexpr int kCols = 13;  // I = j / 12, front edge to back edge

struct EarFrame {
    glm::vec3 e, tip, g;  // front corner, tip, back corner
    glm::vec3 facing;     // the way the opening looks
    glm::vec3 baseDir;    // along the base, front to back
    glm::vec3 axis;       // base to tip
    int bone;
};

EarFrame earFrame(float s) {
    EarFrame f;
    const glm::vec3 base = CatBind::head({0.58f, 0.852f, 0.062f * s});
    f.e = base + kHeadScale * glm::vec3(0.046f, -0.03f, -0.044f * s);
    f.tip = base + kHeadScale * glm::vec3(-0.012f, 0.112f, 0.024f * s);
    f.g = base + kHeadScale * glm::vec3(-0.044f, -0.05f, 0.05f * s);
    f.facing = glm::normalize(glm::vec3(0.72f, 0.06f, 0.7f * s));
    f.baseDir = glm::normalize(f.g - f.e);
    f.axis = glm::normalize(f.tip - base);
    f.bone = s < 0.0f ? BONE_EAR_L : BONE_EAR_R;
    return f;
}

// The skin at row parameter C and column parameter I, cupped back from the opening by depth.
glm::vec3 skinPoint(const EarFrame& f, float depth, float C, float I) {
    const glm::vec3 front = f.e + (f.tip - f.e) * (0.985f * C);
    const glm::vec3 back = f.g + (f.tip - f.g) * (0.985f * C);
    return front + (back - front) * I + f.baseDir * ((I - 0.5f) * std::sin(kPi * C) * 0.024f * kHeadScale) -
           f.facing * (std::sin(kPi * I) * (1.0f - 0.92f * C) * depth * kHeadScale);
}

void appendSkin(const EarFrame& f, bool outer, CatMeshData& mesh) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const float depth = outer ? 0.034f : 0.014f;
    for (int i = 0; i < kRows; ++i) {
        const float C = static_cast<float>(i) / 12.0f;
        for (int j = 0; j < kCols; ++j) {
            const float I = static_cast<float>(j) / 12.0f;
            const glm::vec3 p = skinPoint(f, depth, C, I);
            // Finite differences, the row parameter kept short of the tip.
            const glm::vec3 dC = skinPoint(f, depth, std::clamp(C + 0.02f, 0.0f, 0.995f), I) -
                                 skinPoint(f, depth, std::clamp(C - 0.02f, 0.0f, 0.995f), I);
            const glm::vec3 dI = skinPoint(f, depth, C, std::clamp(I + 0.02f, 0.0f, 1.0f)) -
                                 skinPoint(f, depth, C, std::clamp(I - 0.02f, 0.0f, 1.0f));
            glm::vec3 n = glm::normalize(glm::cross(dC, dI));
            if ((glm::dot(n, f.facing) > 0.0f) == outer) n = -n;  // outer faces −t, inner +t

            const float rim = std::max(0.0f, 1.0f - 8.0f * std::min(I, 1.0f - I) * (1.0f - 0.92f * C));
            const float head = std::max(0.0f, 1.0f - 3.6f * C);
            const float patch = CatMarkings::patch(p);

            CatVertex v;
            v.posFur = glm::vec4(p, outer ? 0.008f : 0.0038f + 0.003f * rim);
            v.norRegion = glm::vec4(n, outer ? 3.0f : 2.0f);
            v.combAO = glm::vec4(f.axis, outer ? 0.9f : 0.45f + 0.5f * C);
            v.masks = glm::vec4(outer ? 0.0f : rim, 0.0f, 1.0f, patch);
            v.bones = glm::vec4(static_cast<float>(f.bone), static_cast<float>(BONE_HEAD), 0.0f, 0.0f);
            v.weights = glm::vec4(1.0f - head, head, 0.0f, 0.0f);
            mesh.vertices.push_back(v);
        }
    }
    // Each quad wound to face the way its first corner's normal does.
    auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(i * kCols + j); };
    for (int i = 0; i < kRows - 1; ++i) {
        for (int j = 0; j < kCols - 1; ++j) {
            const std::uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
            const glm::vec3 pa(mesh.vertices[a].posFur), pb(mesh.vertices[b].posFur), pc(mesh.vertices[c].posFur);
            const glm::vec3 na(mesh.vertices[a].norRegion);
            if (glm::dot(glm::cross(pb - pa, pc - pa), na) >= 0.0f) {
                mesh.furIndices.insert(mesh.furIndices.end(), {a, b, c, b, d, c});
            } else {
                mesh.furIndices.insert(mesh.furIndices.end(), {a, c, b, b, c, d});
            }
        }
    }
}

}  // namespace

void buildEar(float side, CatMeshData& mesh) {
    const EarFrame f = earFrame(side);
    appendSkin(f, true, mesh);
    appendSkin(f, false, mesh);
}

}  // namespace CatMeshBuilder
