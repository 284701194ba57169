#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/MotionMath.h"
#include "render/CatMeshBuilder.h"

// Bone weights of the body: smoothed over the skin so neighbours agree, then held to the
// anatomy so that a leg never pulls skin it does not carry.
namespace CatMeshBuilder {
namespace {

constexpr int kRelaxTasks = 32;
constexpr std::size_t kBones = BONE_COUNT;

float fade(float x) { return MotionMath::smooth(MotionMath::clamp01(x)); }

// Moves the share k of bone `from` to bone `to`.
void move(std::span<float, BONE_COUNT> w, int from, int to, float k) {
    const float m = k * w[static_cast<std::size_t>(from)];
    w[static_cast<std::size_t>(from)] -= m;
    w[static_cast<std::size_t>(to)] += m;
}

// A leg landmark on side s, where the leg primitives of the sculpt put it.
glm::vec3 sided(glm::vec3 v, float s) { return {v.x, v.y, v.z * s * 0.95f}; }

// Distance from p to the segment a–b.
float segment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float t = MotionMath::clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + t * ab));
}

struct Leg {
    int top, upper, lower, paw;
};

Leg foreLeg(float s) {
    return s < 0.0f ? Leg{BONE_SCAP_L, BONE_HUM_L, BONE_RAD_L, BONE_FORE_PAW_L}
                    : Leg{BONE_SCAP_R, BONE_HUM_R, BONE_RAD_R, BONE_FORE_PAW_R};
}

Leg hindLeg(float s) {
    return s < 0.0f ? Leg{BONE_FEM_L, BONE_TIB_L, BONE_MET_L, BONE_HIND_PAW_L}
                    : Leg{BONE_FEM_R, BONE_TIB_R, BONE_MET_R, BONE_HIND_PAW_R};
}

constexpr std::array<float, 2> kSides{-1.0f, 1.0f};

// For each vertex, the vertices it shares a triangle edge with: no repeats, first met first.
std::vector<std::vector<std::uint32_t>> neighbourLists(std::size_t n, std::span<const std::uint32_t> indices) {
    std::vector<std::vector<std::uint32_t>> lists(n);
    for (auto& list : lists) list.reserve(8);
    auto link = [&](std::uint32_t a, std::uint32_t b) {
        auto& list = lists[a];
        if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    };
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::array<std::uint32_t, 3> t{indices[i], indices[i + 1], indices[i + 2]};
        for (std::size_t e = 0; e < 3; ++e) {
            const std::uint32_t first = t[e], second = t[(e + 1) % 3];
            link(first, second);
            link(second, first);
        }
    }
    return lists;
}

// One smoothing pass: each row becomes 0.4 of itself plus 0.6 of its neighbours' mean. The
// sums run in neighbour order, so every thread count gives the same bits.
void relaxPass(const std::vector<std::vector<std::uint32_t>>& neighbours, const float* from, float* to) {
    const std::size_t n = neighbours.size();
#pragma omp parallel for schedule(dynamic, 1)
    for (int a = 0; a < kRelaxTasks; ++a) {
        const std::size_t begin = static_cast<std::size_t>(a) * n / kRelaxTasks;
        const std::size_t end = static_cast<std::size_t>(a + 1) * n / kRelaxTasks;
        for (std::size_t v = begin; v < end; ++v) {
            const auto& around = neighbours[v];
            const float* own = from + v * kBones;
            float* out = to + v * kBones;
            const float f = around.empty() ? 1.0f : 0.4f;
            for (std::size_t b = 0; b < kBones; ++b) out[b] = own[b] * f;
            if (around.empty()) continue;
            const float k = 0.6f / static_cast<float>(around.size());
            for (const std::uint32_t m : around) {
                const float* row = from + static_cast<std::size_t>(m) * kBones;
                for (std::size_t b = 0; b < kBones; ++b) out[b] += row[b] * k;
            }
        }
    }
}

// Confines the row and stores its four strongest bones (ties keep bone order), normalised.
void repick(std::span<float, BONE_COUNT> row, CatVertex& vertex) {
    confineWeights(row, glm::vec3(vertex.posFur));
    struct Bone {
        int bone;
        float weight;
    };
    std::array<Bone, BONE_COUNT> kept{};
    std::size_t count = 0;
    for (int b = 0; b < BONE_COUNT; ++b) {
        const float w = row[static_cast<std::size_t>(b)];
        if (w > 0.0005f) kept[count++] = {b, w};
    }
    std::stable_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const Bone& x, const Bone& y) { return x.weight > y.weight; });
    count = std::min<std::size_t>(count, 4);
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i) sum += kept[i].weight;
    const float divisor = std::max(sum, 0.00001f);
    glm::vec4 bones(0.0f), weights(0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        bones[static_cast<glm::length_t>(i)] = static_cast<float>(kept[i].bone);
        weights[static_cast<glm::length_t>(i)] = kept[i].weight / divisor;
    }
    vertex.bones = bones;
    vertex.weights = weights;
}

}  // namespace

void relaxWeights(std::span<CatVertex> vertices, std::span<const std::uint32_t> indices, int iterations) {
    const std::size_t n = vertices.size();
    // Checked before the parallel loops: nothing may throw inside them.
    for (const std::uint32_t i : indices) {
        if (i >= n) throw std::invalid_argument("relaxWeights: index beyond the vertices");
    }
    const auto neighbours = neighbourLists(n, indices);

    std::vector<float> a(n * kBones, 0.0f), b(n * kBones, 0.0f);
    for (std::size_t v = 0; v < n; ++v) {
        for (glm::length_t lane = 0; lane < 4; ++lane) {
            const float bone = vertices[v].bones[lane];
            if (!(bone >= 0.0f && bone < static_cast<float>(kBones))) continue;
            a[v * kBones + static_cast<std::size_t>(bone)] += vertices[v].weights[lane];
        }
    }
    float* current = a.data();
    float* next = b.data();
    for (int pass = 0; pass < iterations; ++pass) {
        relaxPass(neighbours, current, next);
        std::swap(current, next);
    }
    for (std::size_t v = 0; v < n; ++v) {
        repick(std::span<float, BONE_COUNT>(current + v * kBones, kBones), vertices[v]);
    }
}

void confineWeights(std::span<float, BONE_COUNT> w, glm::vec3 p) {
    auto at = [&](int bone) -> float& { return w[static_cast<std::size_t>(bone)]; };

    // Above the hocks: no lower hind leg near the mid-plane, and no leg across it.
    if (p.y > 0.16f) {
        const float mid = 1.0f - fade(std::abs(p.z) / 0.04f);
        for (const float s : kSides) {
            const Leg hind = hindLeg(s);
            move(w, hind.upper, hind.top, mid);
            move(w, hind.lower, hind.top, mid);
        }
        const float fy = fade((p.y - 0.16f) / 0.1f);
        for (const float s : kSides) {
            const float k = MotionMath::clamp01((1.0f - fade((p.z * s + 0.03f) / 0.06f)) * fy);
            const Leg fore = foreLeg(s), hind = hindLeg(s);
            for (const int bone : {fore.top, fore.upper, fore.lower, fore.paw}) move(w, bone, BONE_CHEST, k);
            for (const int bone : {hind.top, hind.upper, hind.lower, hind.paw}) move(w, bone, BONE_LUMBAR_A, k);
        }
    }

    // Upper leg bones let go of skin far from their own segment.
    for (const float s : kSides) {
        const Leg fore = foreLeg(s), hind = hindLeg(s);
        const float thigh = segment(p, sided(CatBind::hip, s), sided(CatBind::knee, s));
        const float shin = segment(p, sided(CatBind::knee, s), sided(CatBind::hock, s));
        move(w, hind.top, thigh > shin ? hind.upper : BONE_LUMBAR_A, fade((thigh - 0.14f) / 0.07f));

        const float blade = segment(p, sided(CatBind::scapTop, s), sided(CatBind::shoulder, s));
        move(w, fore.top, BONE_CHEST, fade((blade - 0.07f) / 0.05f));

        const float arm = segment(p, sided(CatBind::shoulder, s), sided(CatBind::elbow, s));
        const float foreArm = segment(p, sided(CatBind::elbow, s), sided(CatBind::wrist, s));
        move(w, fore.upper, arm > foreArm ? fore.lower : BONE_CHEST, fade((arm - 0.1f) / 0.06f));
    }

    // Fore or hind, never both; on a tie the hind leg gives way.
    float fore = 0.0f, hind = 0.0f;
    for (int b = BONE_SCAP_L; b <= BONE_FORE_PAW_R; ++b) fore += at(b);
    for (int b = BONE_FEM_L; b <= BONE_HIND_PAW_R; ++b) hind += at(b);
    if (fore > 0.0f && hind > 0.0f) {
        if (hind > fore) {
            at(BONE_CHEST) += fore;
            for (int b = BONE_SCAP_L; b <= BONE_FORE_PAW_R; ++b) at(b) = 0.0f;
        } else {
            at(BONE_LUMBAR_A) += hind;
            for (int b = BONE_FEM_L; b <= BONE_HIND_PAW_R; ++b) at(b) = 0.0f;
        }
    }

    // Chains: trunk skin pulls lower-leg weight up to the top of the leg, and no vertex hangs
    // on two bones of a leg that are not neighbours. Plain clamps here, not fades.
    float trunk = 0.0f;
    for (int b = BONE_PELVIS; b <= BONE_EAR_R; ++b) trunk += at(b);
    for (int b = BONE_TAIL; b < BONE_COUNT; ++b) trunk += at(b);
    const float a = MotionMath::clamp01((trunk - 0.08f) / 0.2f);
    for (const float s : kSides) {
        const Leg leg = foreLeg(s);
        const float sc = at(leg.top), hu = at(leg.upper), ra = at(leg.lower), pa = at(leg.paw);
        const float cs = MotionMath::clamp01(sc / 0.08f);
        const float hu2 = hu + a * (ra + pa) + cs * (1.0f - a) * ra;
        const float ch = MotionMath::clamp01(hu2 / 0.08f);
        at(leg.upper) = hu2;
        at(leg.lower) = ch * (1.0f - a) * pa + (1.0f - cs) * (1.0f - a) * ra;
        at(leg.paw) = (1.0f - ch) * (1.0f - a) * pa;
    }
    for (const float s : kSides) {
        const Leg leg = hindLeg(s);
        const float fe = at(leg.top), ti = at(leg.upper), me = at(leg.lower), pa = at(leg.paw);
        const float fe2 = fe + a * (ti + me + pa);
        const float cf = MotionMath::clamp01(fe2 / 0.08f);
        const float ti2 = (1.0f - a) * ti + cf * (1.0f - a) * me;
        const float ct = MotionMath::clamp01(ti2 / 0.08f);
        at(leg.top) = fe2;
        at(leg.upper) = ti2;
        at(leg.lower) = ct * (1.0f - a) * pa + (1.0f - cf) * (1.0f - a) * me;
        at(leg.paw) = (1.0f - ct) * (1.0f - a) * pa;
    }
}

}  // namespace CatMeshBuilder
