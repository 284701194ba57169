#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"
#include "render/CatMarkings.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSculpt.h"

namespace CatMeshBuilder {
namespace {

constexpr float kNormalStep = 0.003f;

struct TopBones {
    std::array<int, 4> bone{0, 1, 2, 3};
    std::array<float, 4> weight{};
};

// The four heaviest bones. Only a strictly heavier bone displaces another, so ties keep bone
// order and a vertex no bone reaches gets bones 0, 1, 2, 3.
TopBones strongest(const std::array<float, BONE_COUNT>& raw) {
    TopBones top;
    int count = 0;
    for (int b = 0; b < BONE_COUNT; ++b) {
        int pos = count;
        while (pos > 0 && raw[b] > top.weight[pos - 1]) --pos;
        if (pos >= 4) continue;
        for (int k = std::min(count, 3); k > pos; --k) {
            top.bone[k] = top.bone[k - 1];
            top.weight[k] = top.weight[k - 1];
        }
        top.bone[pos] = b;
        top.weight[pos] = raw[b];
        count = std::min(count + 1, 4);
    }
    return top;
}

}  // namespace

namespace detail {

CatVertex bakeProjected(glm::vec3 p, glm::vec3 n, float ao) {
    std::array<float, BONE_COUNT> raw{};
    glm::vec3 combSum(0.0f);
    float hairSum = 0.0f, total = 0.0f, headShare = 0.0f, tailShare = 0.0f;
    for (const CatPrim& prim : CatSculpt::prims()) {
        if (prim.subtract) continue;
        // Full influence inside, halving every 0.0165 units outside.
        const float w = prim.influence * std::exp(-42.0f * std::max(0.0f, prim.distance(p)));
        if (prim.boneA == prim.boneB) {
            raw[prim.boneA] += w;
        } else {
            const float t = prim.axisParameter(p);
            raw[prim.boneA] += (1.0f - t) * w;
            raw[prim.boneB] += t * w;
        }
        combSum += prim.comb * w;
        hairSum += prim.furLength * w;
        total += w;
        if (prim.isHead) headShare += w;
        if (prim.isTail) tailShare += w;
    }

    const TopBones top = strongest(raw);
    const float sum = top.weight[0] + top.weight[1] + top.weight[2] + top.weight[3];
    glm::vec4 weights(0.0f);
    if (sum > 0.0f) {
        weights = glm::vec4(top.weight[0] / sum, top.weight[1] / sum, top.weight[2] / sum, top.weight[3] / sum);
    }

    const float T = std::max(total, 0.00001f);
    const bool isHead = headShare / T > 0.5f;
    glm::vec4 masks = CatMarkings::masks(p, n, isHead);

    // The tail trades the body pattern for rings, a chance of a white tip in its last tenth and
    // points growing toward the tip; it keeps the patch field.
    const float u = tailShare / T;
    const float v = MotionMath::smooth(u, 0.3f, 0.8f);
    if (v > 0.0f) {
        const float s = MotionMath::clamp01(glm::dot(p - CatBind::tailBase, CatBind::tailDirection) / 0.66f);
        const glm::vec4 target(CatMarkings::tailStripe(s, n), s > 0.9f ? 0.5f : 0.04f, std::min(s + 0.45f, 1.0f),
                               masks.w);
        masks = masks + v * (target - masks);
    }

    glm::vec3 comb = combSum - n * glm::dot(n, combSum);
    comb = glm::dot(comb, comb) < 0.000001f ? glm::vec3(-1.0f, 0.0f, 0.0f) : glm::normalize(comb);

    const float region = isHead ? 1.0f : (u > 0.5f ? 4.0f : 0.0f);

    CatVertex out;
    out.posFur = glm::vec4(p, hairSum / T * 1.7f);
    out.norRegion = glm::vec4(n, region);
    out.combAO = glm::vec4(comb, ao);
    out.masks = masks;
    out.bones = glm::vec4(static_cast<float>(top.bone[0]), static_cast<float>(top.bone[1]),
                          static_cast<float>(top.bone[2]), static_cast<float>(top.bone[3]));
    out.weights = weights;
    return out;
}

}  // namespace detail

CatVertex bakeVertex(glm::vec3 p) {
    // Project onto the surface first, so a point anywhere still lands on the skin.
    const glm::vec3 nf = CatSculpt::normal(p, kNormalStep);
    const glm::vec3 onSurface = p - nf * CatSculpt::distance(p);
    const glm::vec3 n = CatSculpt::normal(onSurface, kNormalStep);
    return detail::bakeProjected(onSurface, n, CatSculpt::ambientOcclusion(onSurface, n));
}

}  // namespace CatMeshBuilder
