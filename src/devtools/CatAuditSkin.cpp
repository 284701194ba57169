// The skinning audit: the generated mesh skinned on the processor through held poses and every
// change between two clips, watching how far its edges stretch, how low it reaches and how
// far it jumps.

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

#include "devtools/CatAudit.h"
#include "devtools/CatAuditText.h"
#include "model/NumberText.h"
#include "motion/CatAnimator.h"
#include "motion/CatRig.h"
#include "render/CatMeshBuilder.h"
#include "render/CatSkin.h"

namespace CatAudit {
namespace {

// Each pair runs this many frames: frames before kSwitchFrame play the first clip and the rest
// play the second.
constexpr int kPairFrames = 280;
constexpr int kSwitchFrame = 110;
// Measures start after the first clip has settled: a held pose needs longer.
constexpr int kFirstTransitionFrame = 31;
// Only frames divisible by the stride are measured, so with printSkin's stride of 2 the first
// measured frame is 32 for a change and 92 for a held pose.
constexpr int kFirstHeldFrame = 91;
// Edges this short or shorter are left out of the sample: their ratio would be noise.
constexpr float kShortestEdge = 0.005f;
constexpr glm::vec4 kRestBuild{1.0f, 1.0f, 0.0f, 0.0f};

// How one clip is driven. `requested` is the clip passed to the animator, or none when speed alone
// should choose it. speedShare scales the animator's travel factor into the target speed.
struct Drive {
    std::optional<CatClip> requested;
    float speedShare = 0.0f;  // of the travel factor
    bool moving = false;
};

// How a pair asks the animator for a clip.
Drive driveFor(CatClip clip) {
    // Stand and gait request no clip and are told apart by speed and `moving`. Stalk is requested
    // and also creeps at 0.3 of the travel factor. Every other clip is requested and held still.
    switch (clip) {
        case CatClip::stand: return {std::nullopt, 0.0f, false};
        case CatClip::gait: return {std::nullopt, 0.8f, true};
        case CatClip::stalk: return {CatClip::stalk, 0.3f, false};
        default: return {clip, 0.0f, false};
    }
}

std::string nameOf(CatClip clip) { return std::string(catClipName(clip)); }

// Sorts a copy of the findings. stable_sort keeps ties in pair order, so the report lists them the
// same way on every run.
template <class Before>
std::vector<SkinFinding> ordered(std::vector<SkinFinding> findings, Before before) {
    std::stable_sort(findings.begin(), findings.end(), before);
    return findings;
}

bool lowerFirst(const SkinFinding& a, const SkinFinding& b) { return a.lowest < b.lowest; }
bool moreStretchedFirst(const SkinFinding& a, const SkinFinding& b) { return a.stretch > b.stretch; }
bool fasterFirst(const SkinFinding& a, const SkinFinding& b) { return a.jump > b.jump; }

void printTransition(std::FILE* out, const SkinFinding& f) {
    line(out, NumberText::format("  %s > %s: stretch %.1f at %.2fs, lowest %.3f, jump %.3f", f.from.c_str(),
                                 f.to.c_str(), static_cast<double>(f.stretch), static_cast<double>(f.when),
                                 static_cast<double>(f.lowest), static_cast<double>(f.jump)));
}

void printFirst(std::FILE* out, const std::vector<SkinFinding>& findings, std::size_t count) {
    for (std::size_t i = 0; i < std::min(count, findings.size()); ++i) printTransition(out, findings[i]);
}

// Copies one float field out of each finding, chosen by member pointer, e.g. &SkinFinding::jump.
std::vector<float> valuesOf(const std::vector<SkinFinding>& findings, float SkinFinding::*field) {
    std::vector<float> values;
    values.reserve(findings.size());
    for (const SkinFinding& f : findings) values.push_back(f.*field);
    return values;
}

}  // namespace

// Built on the first call and reused, so every pair and every thread reads the same mesh.
const CatMeshData& skinMesh() {
    static const CatMeshData mesh = CatMeshBuilder::buildCat();
    return mesh;
}

// Walks every triangleStride-th fur triangle (a stride of 5 advances 15 indices at a time) and
// records each of its three edges with its rest length. `compact` maps a mesh vertex to its slot
// in sample.vertices and holds -1 until the vertex is first seen, so a vertex shared by several
// edges is skinned once. The loop bound stops before a trailing incomplete triangle.
SkinSample sampleEdges(const CatMeshData& mesh, int triangleStride) {
    assert(triangleStride >= 1);
    SkinSample sample;
    std::vector<std::int32_t> compact(mesh.vertices.size(), -1);
    auto compactIndex = [&](std::uint32_t vertex) {
        if (compact[vertex] < 0) {
            compact[vertex] = static_cast<std::int32_t>(sample.vertices.size());
            sample.vertices.push_back(vertex);
        }
        return compact[vertex];
    };
    const std::vector<std::uint32_t>& fur = mesh.furIndices;
    const std::size_t step = 3 * static_cast<std::size_t>(triangleStride);
    for (std::size_t d = 0; d + 2 < fur.size(); d += step) {
        const std::uint32_t corner[3] = {fur[d], fur[d + 1], fur[d + 2]};
        for (int e = 0; e < 3; ++e) {
            const std::uint32_t i = corner[e];
            const std::uint32_t k = corner[(e + 1) % 3];
            const float rest = glm::distance(glm::vec3(mesh.vertices[i].posFur), glm::vec3(mesh.vertices[k].posFur));
            // Written as a negation so that a NaN length is skipped too.
            if (!(rest > kShortestEdge)) continue;
            const std::int32_t a = compactIndex(i);
            const std::int32_t b = compactIndex(k);
            sample.edges.push_back(SampledEdge{a, b, rest});
        }
    }
    return sample;
}

float skinSample(const CatSkeleton& skeleton, const CatMeshData& mesh, const SkinSample& sample,
                 std::vector<glm::vec3>& positions) {
    positions.resize(sample.vertices.size());
    // Starts at 9 so that the first skinned vertex replaces it; an empty sample returns 9.
    float lowest = 9.0f;
    for (std::size_t v = 0; v < sample.vertices.size(); ++v) {
        positions[v] = CatSkin::skinPosition(mesh.vertices[sample.vertices[v]], skeleton.dual, kRestBuild);
        lowest = std::min(lowest, positions[v].y);
    }
    return lowest;
}

// Returns the largest ratio of current to rest length over all sampled edges: an edge with rest
// length 0.01 that is now 0.025 long gives 2.5. With no edges the result is 0.
float largestStretch(const SkinSample& sample, const std::vector<glm::vec3>& positions) {
    float stretch = 0.0f;
    for (const SampledEdge& e : sample.edges) {
        const float length =
            glm::distance(positions[static_cast<std::size_t>(e.a)], positions[static_cast<std::size_t>(e.b)]);
        stretch = std::max(stretch, length / e.rest);
    }
    return stretch;
}

// With heldOnly, keeps the n pairs of each clip with itself. Otherwise keeps every ordered pair of
// distinct clips, n * (n - 1) of them, so 4 clips give 12 changes. The second clip faces -1 only
// for changes with turn set; held poses keep facing +1.
std::vector<SkinPair> skinPairs(std::span<const CatClip> clips, bool turn, bool heldOnly) {
    std::vector<SkinPair> pairs;
    const float secondFacing = turn && !heldOnly ? -1.0f : 1.0f;
    for (CatClip first : clips)
        for (CatClip second : clips)
            if ((first == second) == heldOnly) pairs.push_back(SkinPair{first, second, secondFacing});
    return pairs;
}

// Each pair gets its own animator with the fixed seed, so its result does not depend on the thread
// it runs on or on the order pairs run in. Gait is entered from stand, because gait comes from
// speed rather than from a snapped clip.
SkinFinding measurePair(const SkinPair& pair, const CatMeshData& mesh, const SkinSample& sample, int frameStride,
                        bool heldOnly) {
    assert(frameStride >= 1);
    CatAnimator animator(DevModes::animatorSeed);
    animator.snap(pair.first == CatClip::gait ? CatClip::stand : pair.first, 1.0f);
    SkinFinding finding{nameOf(pair.first), nameOf(pair.second), 0.0f, 9.0f, 0.0f, 0.0f};
    const int firstMeasured = heldOnly ? kFirstHeldFrame : kFirstTransitionFrame;

    float clock = 0.0f;
    float eased = 0.0f;
    std::vector<glm::vec3> now(sample.vertices.size());
    std::vector<glm::vec3> before(sample.vertices.size());
    bool measuredBefore = false;
    // Each frame eases the speed toward the current clip's target, steps the animator and advances
    // the clock; skinning happens only on measured frames.
    for (int j = 0; j < kPairFrames; ++j) {
        const bool firstHalf = j < kSwitchFrame;
        const CatClip clip = firstHalf ? pair.first : pair.second;
        const float facing = firstHalf ? 1.0f : pair.secondFacing;
        const Drive drive = driveFor(clip);
        eased = easeSpeed(eased, animator.travelFactor() * drive.speedShare);

        CatInputs in;
        in.requestedClip = drive.requested;
        in.speed = eased;
        in.facing = facing;
        in.moving = drive.moving;
        animator.update(kFrame, in);
        clock += kFrame;

        // Skinning a frame that is not measured would change nothing: its positions are never
        // compared.
        if (j % frameStride != 0 || j < firstMeasured) continue;
        const CatSkeleton skeleton = CatRig::solve(animator.pose, animator.yaw, 0.0f, CatBuild{});
        const float lowest = skinSample(skeleton, mesh, sample, now);
        const float stretch = largestStretch(sample, now);
        float jump = 0.0f;
        if (measuredBefore) {
            float largest = 0.0f;
            for (std::size_t v = 0; v < now.size(); ++v) largest = std::max(largest, glm::distance(now[v], before[v]));
            const float travel = std::abs(eased * facing * kFrame * static_cast<float>(frameStride));
            // The largest vertex move since the last measured frame, less the distance the body is
            // expected to travel in that time, spread per frame. A largest move of 0.05 over a
            // stride of 2 with travel 0.01 gives (0.05 - 0.01) / 2 = 0.02.
            jump = (largest - travel) / static_cast<float>(frameStride);
        }
        // The strict comparison keeps the earliest time at which the peak stretch occurs.
        if (stretch > finding.stretch) {
            finding.stretch = stretch;
            finding.when = clock;
        }
        finding.lowest = std::min(finding.lowest, lowest);
        finding.jump = std::max(finding.jump, jump);
        // Swapping keeps this frame's positions as `before` without copying; the next skinSample
        // overwrites the other buffer in full.
        before.swap(now);
        measuredBefore = true;
    }
    return finding;
}

// The mesh and sample are built once and only read by the pairs. Each iteration writes only its
// own slot of `findings`, so iterations share no written state and the output keeps pair order.
// Without a clip list, skinClips is used.
std::vector<SkinFinding> skinTransitions(int frameStride, int triangleStride,
                                         std::optional<std::span<const CatClip>> clips, bool turn, bool heldOnly) {
    const CatMeshData& mesh = skinMesh();
    const SkinSample sample = sampleEdges(mesh, triangleStride);
    const std::vector<SkinPair> pairs = skinPairs(clips.value_or(std::span<const CatClip>(skinClips)), turn, heldOnly);
    std::vector<SkinFinding> findings(pairs.size());
    const auto count = static_cast<long>(pairs.size());
#pragma omp parallel for schedule(dynamic, 1)
    for (long i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        findings[k] = measurePair(pairs[k], mesh, sample, frameStride, heldOnly);
    }
    return findings;
}

// Sorts a copy and takes the element at size / 2, so an even count gives the upper of the two
// middle values: with 4 values, the third smallest.
float median(std::vector<float> values) {
    std::stable_sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Held poses are listed lowest first. Changes are shown as the 12 most stretched, the 8 lowest and
// the 8 fastest, each list sorted from its own copy, followed by the median of each measure.
void printSkin(std::FILE* out, const std::vector<SkinFinding>& held, const std::vector<SkinFinding>& transitions) {
    line(out, "Held poses:");
    for (const SkinFinding& f : ordered(held, lowerFirst))
        line(out, NumberText::format("  %s: lowest %.3f, stretch %.1f", f.from.c_str(), static_cast<double>(f.lowest),
                                     static_cast<double>(f.stretch)));
    line(out, NumberText::format("Skin, %zu transitions:", transitions.size()));
    line(out, " most stretched:");
    printFirst(out, ordered(transitions, moreStretchedFirst), 12);
    line(out, " lowest:");
    printFirst(out, ordered(transitions, lowerFirst), 8);
    line(out, " fastest:");
    printFirst(out, ordered(transitions, fasterFirst), 8);
    line(out, NumberText::format(" medians: stretch %.1f, lowest %.3f, jump %.3f",
                                 static_cast<double>(median(valuesOf(transitions, &SkinFinding::stretch))),
                                 static_cast<double>(median(valuesOf(transitions, &SkinFinding::lowest))),
                                 static_cast<double>(median(valuesOf(transitions, &SkinFinding::jump)))));
}

// Both runs measure every second frame on every fifth fur triangle. The held run pairs each of
// skinClips with itself; the change run uses the default clip list with turning on.
void printSkin(std::FILE* out) {
    const std::vector<SkinFinding> held = skinTransitions(2, 5, skinClips, true, true);
    const std::vector<SkinFinding> transitions = skinTransitions(2, 5, std::nullopt, true, false);
    printSkin(out, held, transitions);
}

}  // namespace CatAudit
