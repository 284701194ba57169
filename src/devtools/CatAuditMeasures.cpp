// The leg ranges, the outline's movement and the walking body's travel: short runs of a fresh
// animator that settle first and then measure every frame.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "devtools/CatAudit.h"
#include "devtools/CatAuditText.h"
#include "model/NumberText.h"
#include "motion/CatAnimator.h"
#include "motion/CatBind.h"
#include "motion/CatBones.h"
#include "motion/CatRig.h"
#include "motion/DualQuat.h"
#include "motion/MotionMath.h"
#include "render/CatSkin.h"

namespace CatAudit {
namespace {

// A fresh animator standing in `clip`, facing +1.
CatAnimator settledAnimator(CatClip clip) {
    // Every measuring run starts from the shared developer seed, so two runs measure identical
    // frames and print identical numbers.
    CatAnimator animator(DevModes::animatorSeed);
    animator.snap(clip, 1.0f);
    return animator;
}

// The measuring runs' inputs: grounded, facing +1, not moving.
CatInputs steadyInputs(std::optional<CatClip> clip, float speed) {
    // Only the clip and speed are set; the other inputs keep their CatInputs defaults, on which
    // the measures rely for grounded motion facing +1.
    CatInputs in;
    in.requestedClip = clip;
    in.speed = speed;
    return in;
}

// Solves with zero yaw and a default CatBuild, unlike the scripted run, which passes the
// animator's yaw, so leg angles are taken in the body's unturned side view whichever way it faces.
CatSkeleton solveUnturned(const CatPose& pose) { return CatRig::solve(pose, 0.0f, 0.0f, CatBuild{}); }

glm::vec3 sided(glm::vec3 p, float side) { return {p.x, p.y, p.z * side * 0.95f}; }

// The neutral build: no head scale, no girth, no breath.
constexpr glm::vec4 kRestBuild{1.0f, 1.0f, 0.0f, 0.0f};

// Skins under kRestBuild so a measured position moves only with the bones, never with head scale,
// girth or breath.
glm::vec3 skinned(const CatVertex& vertex, const CatSkeleton& skeleton) {
    return CatSkin::skinPosition(vertex, skeleton.dual, kRestBuild);
}

// Rest points on the outline of the back and flank, as vertex indices into the mesh.
struct OutlinePoints {
    std::vector<std::size_t> back;  // at x = -0.3, -0.15, 0, 0.15 where found, in that order
    std::optional<std::size_t> flank;
};

// For each target x, keeps the highest fur vertex (region w of 0) within 0.012 of x and 0.015 of
// the midline. The flank is the vertex furthest out in +z near x 0.05, y 0.42. The negated
// comparisons also reject NaN coordinates.
OutlinePoints outlinePoints(const CatMeshData& mesh) {
    OutlinePoints points;
    for (float x : {-0.3f, -0.15f, 0.0f, 0.15f}) {
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const glm::vec4& p = mesh.vertices[i].posFur;
            if (mesh.vertices[i].norRegion.w != 0.0f || !(std::abs(p.x - x) < 0.012f) || !(std::abs(p.z) < 0.015f))
                continue;
            // A strictly higher vertex is needed to replace the best, so among equal heights the
            // lowest index wins.
            if (!best || p.y > mesh.vertices[*best].posFur.y) best = i;
        }
        // Missing targets are skipped, so back may hold fewer than four indices and later entries
        // move up; the arch measure needs all four.
        if (best) points.back.push_back(*best);
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec4& p = mesh.vertices[i].posFur;
        if (!(std::abs(p.x - 0.05f) < 0.02f) || !(std::abs(p.y - 0.42f) < 0.02f) || !(p.z > 0.0f)) continue;
        if (!points.flank || p.z > mesh.vertices[*points.flank].posFur.z) points.flank = i;
    }
    return points;
}

// Widens each axis's range with that coordinate of p.
void widen3(std::array<Range, 3>& ranges, glm::vec3 p) {
    for (int a = 0; a < 3; ++a) ranges[static_cast<std::size_t>(a)].widen(p[a]);
}

// An axis that was never widened spans 0.
glm::vec3 spans(const std::array<Range, 3>& ranges) { return {ranges[0].span(), ranges[1].span(), ranges[2].span()}; }

}  // namespace

// The starting bounds have smallest above largest, so measured() stays false until the first value
// arrives.
void Range::widen(float v) {
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
}

// Bone b is stored as two consecutive dual entries, 2b and 2b+1; bone 3, for example, reads
// entries 6 and 7.
glm::vec3 moved(const CatSkeleton& skeleton, int bone, glm::vec3 p) {
    const auto b = static_cast<std::size_t>(bone);
    return DualQuat::apply(skeleton.dual[2 * b], skeleton.dual[2 * b + 1], p);
}

// Upper minus lower, horizontal over vertical: with upper at (0.1, 1, 0) and lower at the origin,
// atan2(0.1, 1) gives about 5.7 degrees.
float legAngle(glm::vec3 upper, glm::vec3 lower) {
    return std::atan2(upper.x - lower.x, upper.y - lower.y) * 180.0f / kPi;
}

// Speed 1.0 gives 0.92, speed 1.4 gives 1.128 and is held at 1.1, and speed 0 gives 0.4.
float strideFor(float speed) { return std::min(std::max(speed * 0.52f + 0.4f, 0.4f), 1.1f); }

// Plays 600 frames at one speed and measures frames 181 to 599, so the gait has settled first. The
// elbow and wrist are both carried by the forearm bone, the knee and hock by the shin. Stretch and
// paw offset are taken from the fore legs alone.
LegRanges legRanges(float speed) {
    // The arm's rest length is the sum of the bind upper and lower arm; a foreStretch above 1
    // means the shoulder-to-wrist distance exceeded it.
    const float restForeLeg =
        glm::distance(CatBind::elbow, CatBind::shoulder) + glm::distance(CatBind::wrist, CatBind::elbow);
    struct Side {
        float side;
        int upperArm, forearm, thigh, shin;
        CatLeg CatPose::*fore;
    };
    // Left at -1 and right at +1, each paired with its fore leg in the pose for the
    // paw-behind-chest measure.
    const Side sides[2] = {{-1.0f, BONE_HUM_L, BONE_RAD_L, BONE_FEM_L, BONE_TIB_L, &CatPose::lf},
                           {1.0f, BONE_HUM_R, BONE_RAD_R, BONE_FEM_R, BONE_TIB_R, &CatPose::rf}};

    LegRanges r;
    CatAnimator animator = settledAnimator(CatClip::stand);
    const CatInputs in = steadyInputs(std::nullopt, speed);
    for (int frame = 0; frame < 600; ++frame) {
        animator.update(kFrame, in);
        if (frame <= 180) continue;
        const CatPose& pose = animator.pose;
        const CatSkeleton skeleton = solveUnturned(pose);
        r.chestY.widen(pose.chest.y);
        r.hipsY.widen(pose.pelvis.y);
        for (const Side& s : sides) {
            const glm::vec3 shoulder = moved(skeleton, s.upperArm, sided(CatBind::shoulder, s.side));
            const glm::vec3 elbow = moved(skeleton, s.forearm, sided(CatBind::elbow, s.side));
            const glm::vec3 wrist = moved(skeleton, s.forearm, sided(CatBind::wrist, s.side));
            const glm::vec3 hip = moved(skeleton, s.thigh, sided(CatBind::hip, s.side));
            const glm::vec3 knee = moved(skeleton, s.shin, sided(CatBind::knee, s.side));
            const glm::vec3 hock = moved(skeleton, s.shin, sided(CatBind::hock, s.side));
            r.upperArm.widen(legAngle(shoulder, elbow));
            r.forearm.widen(legAngle(elbow, wrist));
            r.thigh.widen(legAngle(hip, knee));
            r.shin.widen(legAngle(knee, hock));
            // Straight-line shoulder-to-wrist distance over the rest length, so a bent arm reads
            // below 1.
            r.foreStretch = std::max(r.foreStretch, glm::distance(wrist, shoulder) / restForeLeg);
            // Positive when the fore foot lies behind the chest in x. The measure starts at 0, so
            // a paw that is always ahead reports 0.
            r.pawBehindChest = std::max(r.pawBehindChest, pose.chest.x - (pose.*s.fore).foot.x);
        }
    }
    return r;
}

// For each of four speeds, angles print as whole degrees. An unmeasured range prints 0 instead of
// its 99/-99 starting bounds, and chest y and hips y print as spans, not positions.
void printLegs(std::FILE* out) {
    for (float speed : {0.5f, 0.83f, 1.0f, 1.4f}) {
        const LegRanges r = legRanges(speed);
        auto lo = [](const Range& range) { return static_cast<double>(range.measured() ? range.smallest : 0.0f); };
        auto hi = [](const Range& range) { return static_cast<double>(range.measured() ? range.largest : 0.0f); };
        line(
            out,
            NumberText::format(
                "v=%.2f stride %.2f  forearm %.0f..%.0f  upper arm %.0f..%.0f  thigh %.0f..%.0f  shin %.0f..%.0f  fore "
                "stretch %.2f  paw behind chest %.2f  chest y %.3f  hips y %.3f",
                static_cast<double>(speed), static_cast<double>(strideFor(speed)), lo(r.forearm), hi(r.forearm),
                lo(r.upperArm), hi(r.upperArm), lo(r.thigh), hi(r.thigh), lo(r.shin), hi(r.shin),
                static_cast<double>(r.foreStretch), static_cast<double>(r.pawBehindChest),
                static_cast<double>(r.chestY.span()), static_cast<double>(r.hipsY.span())));
    }
}

// Runs seconds * 60 frames, truncated, after 150 settling frames: 8 s gives 630 frames with the
// last 480 measured. Zero or negative seconds measures nothing, so every span is 0.
Outline outline(std::optional<CatClip> clip, float speed, float seconds) {
    const CatMeshData& mesh = skinMesh();
    const OutlinePoints points = outlinePoints(mesh);
    std::vector<Range> back(points.back.size());
    Range flank, spine, arch, chestRoll, hipRoll;

    const float measured = seconds * 60.0f;
    const int frames = (measured > 0.0f ? static_cast<int>(measured) : 0) + 150;
    CatAnimator animator = settledAnimator(clip.value_or(CatClip::stand));
    const CatInputs in = steadyInputs(clip, speed);
    for (int frame = 0; frame < frames; ++frame) {
        animator.update(kFrame, in);
        if (frame < 150) continue;
        const CatPose& pose = animator.pose;
        const CatSkeleton skeleton = solveUnturned(pose);
        // Zeroed because only the first back.size() heights are filled on each frame.
        std::array<float, 4> heights{};
        for (std::size_t k = 0; k < points.back.size(); ++k) {
            heights[k] = skinned(mesh.vertices[points.back[k]], skeleton).y;
            back[k].widen(heights[k]);
        }
        if (points.flank) {
            // Moves a copy of the flank vertex's rest position out along its normal by the pose's
            // breath, weighted by 1 - MotionMath::smooth(n.y, 0.1, 0.7), because kRestBuild adds
            // no breath.
            CatVertex breathing = mesh.vertices[*points.flank];
            const glm::vec3 n(breathing.norRegion);
            const glm::vec3 rest =
                glm::vec3(breathing.posFur) + n * ((1.0f - MotionMath::smooth(n.y, 0.1f, 0.7f)) * pose.breath);
            breathing.posFur = glm::vec4(rest, breathing.posFur.w);
            // Taken relative to the chest's z, so sideways movement of the whole body does not
            // count as flank movement.
            flank.widen(skinned(breathing, skeleton).z - pose.chest.z);
        }
        spine.widen(glm::distance(pose.chest, pose.pelvis));
        // Middle back heights minus outer ones: 0.50, 0.55, 0.56 and 0.51 give 0.555 - 0.505 =
        // 0.05.
        if (points.back.size() == 4) arch.widen((heights[1] + heights[2]) / 2.0f - (heights[0] + heights[3]) / 2.0f);
        chestRoll.widen(pose.chestRoll);
        hipRoll.widen(pose.pelvisRoll);
    }

    Outline o;
    // The back figure is the largest span any single back point reached, not their sum.
    for (const Range& r : back) o.back = std::max(o.back, r.span());
    o.flank = flank.span();
    o.spineLength = spine.span();
    o.arch = arch.span();
    o.chestRoll = chestRoll.span();
    o.hipRoll = hipRoll.span();
    return o;
}

// Rolls are printed in degrees; 57.3 is roughly 180 / pi.
void printOutlineRow(std::FILE* out, const char* label, const Outline& o) {
    line(out, NumberText::format(
                  "  %s: back %.3f  flank %.3f  spine length %.3f  arch %.3f  chest roll %.0f deg  hip roll %.0f deg",
                  label, static_cast<double>(o.back), static_cast<double>(o.flank), static_cast<double>(o.spineLength),
                  static_cast<double>(o.arch), static_cast<double>(o.chestRoll * 57.3f),
                  static_cast<double>(o.hipRoll * 57.3f)));
}

void printOutline(std::FILE* out) {
    struct Row {
        const char* label;
        std::optional<CatClip> clip;
        float speed;
    };
    // Held clips at speed 0, then walks with no requested clip so the animator picks the gait;
    // each row measures 8 s.
    const Row rows[] = {{"stand", CatClip::stand, 0.0f},  {"sit", CatClip::sit, 0.0f},
                        {"loaf", CatClip::loaf, 0.0f},    {"sleep", CatClip::sleep, 0.0f},
                        {"walk 0.5", std::nullopt, 0.5f}, {"walk 0.83", std::nullopt, 0.83f},
                        {"walk 1.0", std::nullopt, 1.0f}};
    line(out, "Outline movement, body units (a grown cat is about 100 px to one):");
    for (const Row& row : rows) printOutlineRow(out, row.label, outline(row.clip, row.speed, 8.0f));
}

// Plays 420 frames and measures frames 121 to 419. Per-axis spans come from the pose's chest and
// pelvis, not from the skin, together with the chest roll and the chest-to-pelvis distance.
BodyTravel bodyTravel(float speed) {
    std::array<Range, 3> chest, pelvis;
    Range roll, spine;
    CatAnimator animator = settledAnimator(CatClip::stand);
    const CatInputs in = steadyInputs(std::nullopt, speed);
    for (int frame = 0; frame < 420; ++frame) {
        animator.update(kFrame, in);
        if (frame <= 120) continue;
        const CatPose& pose = animator.pose;
        widen3(chest, pose.chest);
        widen3(pelvis, pose.pelvis);
        roll.widen(pose.chestRoll);
        spine.widen(glm::distance(pose.chest, pose.pelvis));
    }
    return BodyTravel{spans(chest), spans(pelvis), roll.span(), spine.span()};
}

}  // namespace CatAudit
