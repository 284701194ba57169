/*
 * Builds the fixed table of sculpt primitives once, and evaluates the blended signed distance, its
 * normal and an occlusion estimate. buildPrims fills the table in a set order: trunk and neck,
 * left then right legs, the tail root and segments, the head shapes, then the two eye sockets.
 * distance folds the primitives in that order, each union or carve smoothed by its blend width, so
 * reordering the table changes the surface. normal and ambientOcclusion sample distance at offset
 * points and keep no state.
 */
#include "render/CatSculpt.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "motion/CatBind.h"
#include "motion/CatBones.h"

namespace CatSculpt {
namespace {

// A leg point on side s (−1 left, +1 right): legs sit slightly inside the landmarks' z.
glm::vec3 sided(glm::vec3 v, float s) { return {v.x, v.y, v.z * s * 0.95f}; }

// Copies its arguments into a fresh CatPrim. isHead, isTail and subtract stay false for the caller
// to set.
CatPrim cone(glm::vec3 a, glm::vec3 b, float ra, float rb, glm::vec3 scale, float blend, int boneA,
             int boneB, glm::vec3 comb, float furLength, float influence = 1.0f) {
    CatPrim p;
    p.a = a;
    p.b = b;
    p.ra = ra;
    p.rb = rb;
    p.scale = scale;
    p.blend = blend;
    p.boneA = boneA;
    p.boneB = boneB;
    p.comb = comb;
    p.furLength = furLength;
    p.influence = influence;
    return p;
}

// Head rows are laid out in head-design coordinates; every shape length scales with the head.
constexpr float kHeadScale = 1.22f;

// Both bones are the head, so head shapes move rigidly with it.
CatPrim headPrim(glm::vec3 a, glm::vec3 b, float ra, float rb, glm::vec3 scale, float blend,
                 glm::vec3 comb, float furLength) {
    CatPrim p = cone(a, b, ra, rb, scale, blend, BONE_HEAD, BONE_HEAD, comb, furLength);
    p.isHead = true;
    return p;
}

// Uses ra = rb = 1 with the radii as the stretch, so a unit sphere stretched about its centre
// becomes the ellipsoid. Radii and blend grow by kHeadScale, and the centre is mapped through
// CatBind::head.
CatPrim headEllipsoid(glm::vec3 centre, glm::vec3 radii, float blend, glm::vec3 comb, float furLength) {
    const glm::vec3 c = CatBind::head(centre);
    return headPrim(c, c, 1.0f, 1.0f, radii * kHeadScale, blend * kHeadScale, comb, furLength);
}

CatPrim headSphere(glm::vec3 centre, float r, float blend, glm::vec3 comb, float furLength) {
    const glm::vec3 c = CatBind::head(centre);
    return headPrim(c, c, r * kHeadScale, r * kHeadScale, glm::vec3(1.0f), blend * kHeadScale, comb,
                    furLength);
}

CatPrim headCone(glm::vec3 a, glm::vec3 b, float ra, float rb, float blend, glm::vec3 comb,
                 float furLength) {
    return headPrim(CatBind::head(a), CatBind::head(b), ra * kHeadScale, rb * kHeadScale, glm::vec3(1.0f),
                    blend * kHeadScale, comb, furLength);
}

// Tail radius at fraction u of its length: a thick root tapering to 0.019 at the tip.
float tailRadius(float u) {
    // The root's extra thickness falls quadratically to zero at u = 0.3, while the linear part
    // shrinks over the whole length. At u = 0 the radius is 0.015 + 0.008 + 0.019 = 0.042,
    // matching the tail root's end radius; at u = 1 it is 0.019.
    const float root = std::max(0.0f, 1.0f - u / 0.3f);
    return 0.015f * root * root + 0.008f * (1.0f - u) + 0.019f;
}

// Appends fourteen primitives for one side, six fore and eight hind, advancing n. Bones are picked
// by side, and the shared thorax, pelvis and lumbar bones tie the legs to the trunk.
void addLeg(std::array<CatPrim, kPrimCount>& t, int& n, float s) {
    const bool left = s < 0.0f;
    const int scap = left ? BONE_SCAP_L : BONE_SCAP_R;
    const int hum = left ? BONE_HUM_L : BONE_HUM_R;
    const int rad = left ? BONE_RAD_L : BONE_RAD_R;
    const int forePaw = left ? BONE_FORE_PAW_L : BONE_FORE_PAW_R;
    const int fem = left ? BONE_FEM_L : BONE_FEM_R;
    const int tib = left ? BONE_TIB_L : BONE_TIB_R;
    const int met = left ? BONE_MET_L : BONE_MET_R;
    const int hindPaw = left ? BONE_HIND_PAW_L : BONE_HIND_PAW_R;
    // Maps design coordinates to side s, with z narrowed by 0.95 like sided.
    auto at = [s](float x, float y, float z) { return sided({x, y, z}, s); };
    const glm::vec3 one(1.0f);

    // Fore leg.
    t[n++] = cone(sided(CatBind::scapTop, s), at(0.315f, 0.42f, 0.08f), 0.05f, 0.06f, {1, 1, 0.5f}, 0.06f,
                  scap, scap, {-0.5f, -1, 0}, 0.012f, 0.8f);
    t[n++] = cone(at(0.31f, 0.4f, 0.086f), sided(CatBind::elbow, s), 0.08f, 0.066f, {1, 1, 0.66f}, 0.055f,
                  scap, hum, {-0.3f, -1, 0}, 0.011f);
    t[n++] = cone(at(0.16f, 0.295f, 0.07f), at(0.075f, 0.325f, 0.05f), 0.036f, 0.03f, one, 0.05f,
                  BONE_THORAX_B, BONE_THORAX_B, {-1, 0, 0}, 0.011f, 0.7f);
    t[n++] = cone(sided(CatBind::elbow, s), sided(CatBind::wrist, s), 0.062f, 0.034f, {1, 1, 0.85f}, 0.035f,
                  rad, rad, {0, -1, 0}, 0.006f);
    t[n++] = cone(sided(CatBind::wrist, s), at(0.215f, 0.038f, 0.06f), 0.034f, 0.036f, {1, 1, 0.98f}, 0.02f,
                  forePaw, forePaw, {0, -1, 0}, 0.0035f);
    t[n++] = cone(at(0.21f, 0.036f, 0.06f), at(0.255f, 0.03f, 0.058f), 0.036f, 0.03f, {1, 1, 1.1f}, 0.02f,
                  forePaw, forePaw, {1, -0.3f, 0}, 0.0035f);

    // Hind leg.
    t[n++] = cone(at(-0.29f, 0.46f, 0.07f), sided(CatBind::knee, s), 0.135f, 0.062f, {1, 1, 0.66f}, 0.06f,
                  BONE_PELVIS, fem, {-0.45f, -1, 0}, 0.014f);
    t[n++] = cone(at(-0.39f, 0.46f, 0.06f), at(-0.29f, 0.26f, 0.072f), 0.07f, 0.045f, {1, 1, 0.7f}, 0.05f,
                  BONE_PELVIS, tib, {-0.3f, -1, 0}, 0.013f, 0.8f);
    t[n++] = cone(at(-0.19f, 0.32f, 0.06f), at(-0.09f, 0.335f, 0.05f), 0.032f, 0.03f, one, 0.05f,
                  BONE_LUMBAR_B, BONE_LUMBAR_B, {-1, 0, 0}, 0.012f, 0.7f);
    t[n++] = cone(sided(CatBind::knee, s), sided(CatBind::hock, s), 0.058f, 0.033f, {1, 1, 0.82f}, 0.035f,
                  tib, tib, {-0.7f, -1, 0}, 0.0072f);
    t[n++] = cone(at(-0.25f, 0.27f, 0.07f), at(-0.33f, 0.195f, 0.064f), 0.05f, 0.034f, {1, 1, 0.82f},
                  0.035f, tib, tib, {-0.7f, -1, 0}, 0.0072f);
    t[n++] = cone(sided(CatBind::hock, s), sided(CatBind::ankleEnd, s), 0.033f, 0.031f, {1, 1, 0.95f}, 0.02f,
                  met, met, {0, -1, 0}, 0.0048f);
    // A sphere, since both ends coincide.
    const glm::vec3 heel = at(-0.39f, 0.16f, 0.06f);
    t[n++] = cone(heel, heel, 0.024f, 0.024f, one, 0.02f, met, met, {0, -1, 0}, 0.0048f);
    t[n++] = cone(at(-0.345f, 0.036f, 0.058f), at(-0.3f, 0.03f, 0.056f), 0.036f, 0.03f, {1, 1, 1.08f},
                  0.022f, hindPaw, hindPaw, {1, -0.3f, 0}, 0.0035f);
}

// Appends four head shapes for one side, with z mirrored by s.
void addHeadSide(std::array<CatPrim, kPrimCount>& t, int& n, float s) {
    t[n++] = headEllipsoid({0.625f, 0.742f, 0.05f * s}, {0.058f, 0.042f, 0.042f}, 0.045f,
                           {-1, -0.35f, 0.5f * s}, 0.009f);
    t[n++] = headSphere({0.665f, 0.828f, 0.044f * s}, 0.024f, 0.035f, {-1, 0, 0}, 0.004f);
    t[n++] = headEllipsoid({0.705f, 0.73f, 0.026f * s}, {0.032f, 0.028f, 0.032f}, 0.024f, {-0.3f, -0.2f, s},
                           0.003f);
    t[n++] = headCone({0.61f, 0.705f, 0.042f * s}, {0.69f, 0.697f, 0.012f * s}, 0.026f, 0.016f, 0.03f,
                      {-1, -0.4f, 0.3f * s}, 0.006f);
}

// The eye socket sits on the eyeball's centre pushed a little along the eye's forward axis,
// placed directly in model space.
CatPrim eyeSocket(float s) {
    // The centre is the eyeball's head-space offset scaled by kHeadScale, plus 0.023 × kHeadScale
    // along the same forward axis the eye uses.
    const glm::vec3 centre = CatBind::headCenter + kHeadScale * glm::vec3(0.074f, 0.008f, 0.047f * s) +
                             glm::normalize(glm::vec3(1.0f, 0.02f, 0.42f * s)) * 0.023f * kHeadScale;
    CatPrim p = headPrim(centre, centre, 0.02f * kHeadScale, 0.02f * kHeadScale, glm::vec3(1.0f),
                         0.012f * kHeadScale, {-1, 0, 0}, 0.003f);
    // The carve removes the socket from every shape folded in before it.
    p.subtract = true;
    return p;
}

// Each helper writes at index n and advances it, so the order of these calls is the order in which
// distance blends the shapes.
std::array<CatPrim, kPrimCount> buildPrims() {
    std::array<CatPrim, kPrimCount> t{};
    int n = 0;
    const glm::vec3 back(-1, 0, 0);
    const glm::vec3 neckComb(-0.8f, -0.3f, 0);

    // Trunk and neck.
    t[n++] = cone({0.3f, 0.445f, 0}, {0.17f, 0.43f, 0}, 0.14f, 0.165f, {1, 1, 0.66f}, 0.06f, BONE_CHEST,
                  BONE_THORAX_B, back, 0.0135f);
    t[n++] = cone({0.17f, 0.43f, 0}, {0, 0.425f, 0}, 0.165f, 0.175f, {1, 1, 0.72f}, 0.06f, BONE_THORAX_B,
                  BONE_THORAX_A, back, 0.0135f);
    t[n++] = cone({0, 0.425f, 0}, {-0.15f, 0.435f, 0}, 0.175f, 0.165f, {1, 1, 0.72f}, 0.06f, BONE_THORAX_A,
                  BONE_LUMBAR_A, back, 0.014f);
    t[n++] = cone({-0.15f, 0.435f, 0}, {-0.29f, 0.445f, 0}, 0.165f, 0.155f, {1, 1, 0.74f}, 0.06f,
                  BONE_LUMBAR_A, BONE_PELVIS, back, 0.014f);
    t[n++] = cone({-0.29f, 0.445f, 0}, {-0.36f, 0.45f, 0}, 0.155f, 0.12f, {1, 1, 0.78f}, 0.06f, BONE_PELVIS,
                  BONE_PELVIS, back, 0.0135f);
    t[n++] = cone({0.325f, 0.473f, 0}, {0.2f, 0.315f, 0}, 0.095f, 0.085f, {1, 1, 0.6f}, 0.07f, BONE_CHEST,
                  BONE_CHEST, {-0.2f, -1, 0}, 0.019f);
    t[n++] = cone({0.29f, 0.49f, 0}, {0.39f, 0.5f, 0}, 0.11f, 0.088f, {1, 1, 0.74f}, 0.07f, BONE_NECK_A,
                  BONE_NECK_B, neckComb, 0.017f);
    t[n++] = cone({0.39f, 0.5f, 0}, {0.43f, 0.515f, 0}, 0.088f, 0.078f, {1, 1, 0.78f}, 0.06f, BONE_NECK_B,
                  BONE_HEAD, neckComb, 0.015f);

    // Legs, left side first.
    addLeg(t, n, -1.0f);
    addLeg(t, n, 1.0f);

    // Tail: a root blending into the rump, then twelve segments, one per tail bone.
    const glm::vec3 tailBase = CatBind::tailBase;
    const glm::vec3 tailDir = CatBind::tailDirection;
    // The tail root runs from the rump to tailBase, ending at radius 0.042, which is the first
    // segment's starting radius.
    t[n++] = cone({-0.38f, 0.515f, 0}, tailBase, 0.066f, 0.042f, {1, 1, 0.84f}, 0.05f, BONE_PELVIS, BONE_TAIL,
                  tailDir, 0.015f, 1.2f);
    // Segment j spans j/12 to (j+1)/12 of a 0.66-long tail, and tailRadius makes neighbours meet
    // at equal radii. The first two segments blend wider into the root, and the rest join almost
    // sharply. boneB is the next tail bone, clamped at the last.
    for (int j = 0; j < TAIL_SEGMENTS; ++j) {
        const float u0 = static_cast<float>(j) / 12.0f;
        const float u1 = static_cast<float>(j + 1) / 12.0f;
        CatPrim p = cone(tailBase + tailDir * 0.66f * u0, tailBase + tailDir * 0.66f * u1, tailRadius(u0),
                         tailRadius(u1), glm::vec3(1.0f), j < 2 ? 0.02f : 0.002f, BONE_TAIL + j,
                         BONE_TAIL + std::min(j + 1, TAIL_SEGMENTS - 1), tailDir, 0.0165f, 1.6f);
        p.isTail = true;
        t[n++] = p;
    }

    // Head, in head-design coordinates.
    t[n++] = headEllipsoid({0.6f, 0.785f, 0}, {0.108f, 0.09f, 0.096f}, 0.05f, back, 0.0075f);
    t[n++] = headEllipsoid({0.67f, 0.735f, 0}, {0.056f, 0.046f, 0.052f}, 0.035f, back, 0.004f);
    t[n++] = headEllipsoid({0.635f, 0.815f, 0}, {0.07f, 0.056f, 0.074f}, 0.04f, back, 0.006f);
    addHeadSide(t, n, -1.0f);
    addHeadSide(t, n, 1.0f);
    t[n++] = headCone({0.65f, 0.805f, 0}, {0.722f, 0.762f, 0}, 0.038f, 0.022f, 0.034f, back, 0.003f);
    t[n++] = headEllipsoid({0.7f, 0.697f, 0}, {0.026f, 0.02f, 0.022f}, 0.024f, {-1, -0.5f, 0}, 0.003f);
    t[n++] = headSphere({0.739f, 0.76f, 0}, 0.0115f, 0.012f, back, 0.0f);

    // The sockets carve last, so nothing after them can fill them again.
    t[n++] = eyeSocket(-1.0f);
    t[n++] = eyeSocket(1.0f);
    return t;
}

// Quadratic smooth minimum and maximum; k is the width of the join.
float smoothUnion(float d, float g, float k) {
    // h is 1 where d equals g and 0 once they differ by k or more, and the subtracted term rounds
    // the crease. For example, d = g = 0.05 with k = 0.06 gives 0.05 − 0.015 = 0.035.
    const float h = std::max(k - std::abs(d - g), 0.0f) / k;
    return std::min(d, g) - h * h * k / 4.0f;
}

float smoothCarve(float d, float g, float k) {
    // max(d, −g) removes g's inside from the accumulated shape, and the added term rounds the
    // carved edge the same way.
    const float h = std::max(k - std::abs(d + g), 0.0f) / k;
    return std::max(d, -g) + h * h * k / 4.0f;
}

}  // namespace

const std::array<CatPrim, kPrimCount>& prims() {
    // A magic static: the first callers are the mesher's parallel loops.
    static const std::array<CatPrim, kPrimCount> table = buildPrims();
    return table;
}

float distance(glm::vec3 p, std::span<const CatPrim> primitives) {
    // 1e6 stands for empty space: the first union yields the first primitive's own distance,
    // because h is 0 at so large a gap.
    float d = 1e6f;
    for (const CatPrim& prim : primitives) {
        const float g = prim.distance(p);
        // A carve acts only on what has been folded in before it.
        d = prim.subtract ? smoothCarve(d, g, prim.blend) : smoothUnion(d, g, prim.blend);
    }
    return d;
}

float distance(glm::vec3 p) { return distance(p, prims()); }

glm::vec3 normal(glm::vec3 p, float eps) {
    // Central differences with step eps. The result is normalised, so the 2·eps divisor is not
    // needed.
    const glm::vec3 dx(eps, 0.0f, 0.0f), dy(0.0f, eps, 0.0f), dz(0.0f, 0.0f, eps);
    return glm::normalize(glm::vec3(distance(p + dx) - distance(p - dx), distance(p + dy) - distance(p - dy),
                                    distance(p + dz) - distance(p - dz)));
}

// Probes the field at four heights along the normal. Where the distance there falls short of the
// height, nearby surface occludes, and each deeper probe counts 0.62 times the previous one. On
// open surface every probe reads about its height, so occ is 0 and the result is 1.
float ambientOcclusion(glm::vec3 p, glm::vec3 n) {
    constexpr std::array<float, 4> heights{0.018f, 0.04f, 0.075f, 0.13f};
    float occ = 0.0f;
    float weight = 1.0f;
    for (float h : heights) {
        occ += weight * std::max(0.0f, h - distance(p + n * h));
        weight *= 0.62f;
    }
    // If every probe reads zero, occ is about 0.103 and the result about 0.44. The clamp keeps
    // even deep creases at 0.18 or above.
    return std::clamp(1.0f - 5.5f * occ, 0.18f, 1.0f);
}

}  // namespace CatSculpt
