#include "render/CatSkin.h"

#include "motion/CatBind.h"
#include "motion/CatBones.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace CatSkin {
namespace {

// skinAll's OpenMP team, and the vertex count below which it skins on the calling thread. The
// software rasteriser's live mesh (about 8,500 vertices, well under a millisecond) stays on this
// thread: after each image a team's idle threads spin-wait, which cost more processor time than
// the skinning itself.
constexpr int kSkinThreads = 4;
constexpr std::ptrdiff_t kSkinAlone = 16384;

float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::vec3 unit(glm::vec3 v) {
    const float d = glm::dot(v, v);
    return d > 1e-30f ? v * (1.0f / std::sqrt(d)) : glm::vec3(0.0f);
}

int boneIndex(float b) {
    // Compare as the shader does; a NaN index falls to bone 0 there too.
    const float rounded = b + 0.5f;
    if (!(rounded >= 0.0f)) return 0;
    return std::min(static_cast<int>(std::min(rounded, 1000.0f)), BONE_COUNT - 1);
}

glm::vec3 rotated(glm::vec4 q, glm::vec3 v) {
    const glm::vec3 axis(q.x, q.y, q.z);
    return v + 2.0f * glm::cross(axis, glm::cross(axis, v) + q.w * v);
}

struct Bones {
    int index[4];
    float weight[4];
};

Bones bonesOf(const CatVertex& vertex) {
    return {{boneIndex(vertex.bones.x), boneIndex(vertex.bones.y), boneIndex(vertex.bones.z),
             boneIndex(vertex.bones.w)},
            {vertex.weights.x, vertex.weights.y, vertex.weights.z, vertex.weights.w}};
}

// The rest position with the build applied: the head scaled about the top of the neck, the
// body pushed out along the normal by girth and, on the ribs' flanks, by breath.
glm::vec3 built(const CatVertex& vertex, const Bones& bones, glm::vec4 build) {
    glm::vec3 p(vertex.posFur);
    const glm::vec3 n(vertex.norRegion);
    const int* b = bones.index;
    const float* w = bones.weight;
    float headW = 0.0f;
    float bodyW = 0.0f;
    float ribW = 0.0f;
    for (int k = 0; k < 4; ++k) {
        if (b[k] == BONE_HEAD || b[k] == BONE_EAR_L || b[k] == BONE_EAR_R) headW += w[k];
        if (b[k] <= BONE_CHEST) bodyW += w[k];
        if (b[k] >= BONE_THORAX_A && b[k] <= BONE_CHEST) ribW += w[k];
    }

    if (build.x != 1.0f) {
        const glm::vec3 joint(CatBind::headJoint.x, CatBind::headJoint.y, 0.0f);
        p = glm::mix(p, joint + (p - joint) * build.x, headW);
    }
    const float flank = 1.0f - smoothstep(0.1f, 0.7f, n.y);
    return p + n * ((build.y - 1.0f) * 0.09f * bodyW + build.z * ribW * flank);
}

// The bones' dual quaternions blended by weight, each on the first bone's side, and made unit.
// A blend that nearly cancels out falls back towards the first bone.
struct Blend {
    glm::vec4 real;
    glm::vec4 dual;
};

Blend blended(const Bones& bones, std::span<const glm::vec4, 78> dual) {
    const int* b = bones.index;
    const float* w = bones.weight;
    const glm::vec4 r0 = dual[static_cast<size_t>(2 * b[0])];
    const glm::vec4 d0 = dual[static_cast<size_t>(2 * b[0] + 1)];
    glm::vec4 real = r0 * w[0];
    glm::vec4 dq = d0 * w[0];
    for (int k = 1; k < 4; ++k) {
        if (w[k] > 0.0f) {
            const glm::vec4 rk = dual[static_cast<size_t>(2 * b[k])];
            const float s = glm::dot(rk, r0) < 0.0f ? -1.0f : 1.0f;
            real += rk * (w[k] * s);
            dq += dual[static_cast<size_t>(2 * b[k] + 1)] * (w[k] * s);
        }
    }
    const float sure = smoothstep(0.25f, 0.5f, glm::length(real));
    real = glm::mix(r0, real, sure);
    dq = glm::mix(d0, dq, sure);
    const float len = std::max(0.00001f, glm::length(real));
    real /= len;
    dq /= len;
    return {real, dq};
}

// p carried by the blend: rotated by its real part, then moved by its translation.
glm::vec3 placed(const Blend& blend, glm::vec3 p) {
    const glm::vec4& real = blend.real;
    const glm::vec4& dq = blend.dual;
    const glm::vec3 rv(real.x, real.y, real.z);
    const glm::vec3 dv(dq.x, dq.y, dq.z);
    const glm::vec3 t = 2.0f * (real.w * dv - dq.w * rv + glm::cross(rv, dv));
    return rotated(real, p) + t;
}

}  // namespace

glm::vec3 rotateByQuat(glm::vec4 q, glm::vec3 v) { return rotated(q, v); }

CatSkinned skin(const CatVertex& vertex, std::span<const glm::vec4, 78> dual, glm::vec4 build) {
    const Bones bones = bonesOf(vertex);
    const Blend blend = blended(bones, dual);
    CatSkinned out;
    out.position = placed(blend, built(vertex, bones, build));
    out.normal = unit(rotated(blend.real, glm::vec3(vertex.norRegion)));
    out.comb = rotated(blend.real, glm::vec3(vertex.combAO));
    return out;
}

glm::vec3 skinPosition(const CatVertex& vertex, std::span<const glm::vec4, 78> dual, glm::vec4 build) {
    const Bones bones = bonesOf(vertex);
    return placed(blended(bones, dual), built(vertex, bones, build));
}

void skinAll(std::span<const CatVertex> vertices, std::span<const glm::vec4, 78> dual, glm::vec4 build,
             std::span<CatSkinned> out) {
    const auto count = static_cast<std::ptrdiff_t>(std::min(vertices.size(), out.size()));
    // A few milliseconds of work: a small team does it, so that the rasteriser's threads and
    // other programs keep the rest of the cores, and a small mesh stays on this thread.
#pragma omp parallel for schedule(static) num_threads(kSkinThreads) if (count >= kSkinAlone)
    for (std::ptrdiff_t i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = skin(vertices[static_cast<size_t>(i)], dual, build);
}

}  // namespace CatSkin
