#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "devtools/AnimatorSeed.h"
#include "motion/CatClip.h"
#include "motion/CatSkeleton.h"
#include "motion/Motion.h"
#include "render/CatMeshData.h"

// The developer's measurements of the procedural motion and the generated skin: a scripted
// run that finds the least smooth moments, the leg and outline ranges, and how the skin
// deforms in every clip change. Headless and 32-bit throughout: every number is in model space,
// body units, and every animator is seeded, so two runs print the same bytes. The printers
// write to a stream (stdout in the developer modes).
namespace CatAudit {

// One frame of the audits' clock: 1/60 s as a float.
inline constexpr float kFrame = 0.016666668f;

// ---- the scripted run ----------------------------------------------------------------------

struct VelocitySweep {
    float from = 0.0f;
    float to = 0.0f;
};

// One step of the choreography.
struct Step {
    float seconds = 0.0f;
    float speed = 0.0f;           // ground speed asked for, body units per second
    float facing = 1.0f;          // +1 or -1
    std::optional<CatClip> clip;  // none lets the animator choose
    Motion motion = Motion::grounded;
    bool crouch = false;
    std::optional<VelocitySweep> velY;  // swept linearly over the step; none is 0
    bool leaping = true;
    std::optional<float> impact;  // landing announced on the step's first frame
};

// The 36 steps, played in order: 4109 frames.
extern const std::array<Step, 36> script;

// Frames a step of `seconds` lasts: seconds / kFrame in float, truncated.
int frameCount(float seconds);

// The step's vertical velocity on frame j of n.
float verticalVelocity(const Step& step, int j, int n);

// One frame of easing the handed-over speed toward target: quicker down than up, and below
// 0.02 it is 0.
float easeSpeed(float eased, float target);

// One worst case of the run.
struct Finding {
    std::string point;
    std::string clip;   // "after<before" for a velocity change, the clip alone for a slide
    float time = 0.0f;  // clock at the end of the frame
    float value = 0.0f;
    std::string detail;  // empty for paw slides

    bool operator==(const Finding&) const = default;
};

struct Report {
    std::vector<Finding> sharpest;  // one per tracked point, largest first
    std::vector<Finding> slides;    // the fastest sliding paw of each clip that slid, largest first
    float longestLeg = 0.0f;
};

// The tracked points, in this order: the four feet, pelvis, chest, head centre, tail tip.
inline constexpr std::size_t kTrackedCount = 8;
inline constexpr std::array<std::string_view, kTrackedCount> kTrackedNames{"lf",     "rf",    "lh",   "rh",
                                                                           "pelvis", "chest", "head", "tail"};
using TrackedPoints = std::array<glm::vec3, kTrackedCount>;

TrackedPoints trackedPoints(const CatSkeleton& skeleton);

// The largest foot-to-body distance of one frame: fore feet to the chest, hind feet to the
// pelvis, on model-space points.
float legReach(const TrackedPoints& modelPoints);

// What one frame gives the per-frame measures.
struct FrameFacts {
    std::string_view clipBefore;
    std::string_view clipAfter;
    float clock = 0.0f;
    bool grounded = true;
    float bodyRoll = 0.0f;
};

// The run's running findings, fed one frame at a time with the tracked points (travel added).
// The first frame measures nothing; from the second, paws that slide; from the third, changes
// of velocity.
class Tally {
public:
    Tally();
    void addFrame(const TrackedPoints& points, const FrameFacts& facts);
    void noteReach(float reach);
    // The findings, ordered largest first; ties keep their order.
    Report report() const;

private:
    std::array<Finding, kTrackedCount> sharpest_;
    std::vector<Finding> slides_;  // in order of first insertion
    float longestLeg_ = 0.0f;
    std::optional<TrackedPoints> previous_;
    std::optional<TrackedPoints> previousVelocity_;
};

// A per-frame trace of one leg (0 lf, 1 rf, 2 lh, 3 rh) over a closed window of the clock.
struct Trace {
    float from = 0.0f;
    float to = 0.0f;
    int leg = 0;
};

// Set by the --audit mode before printReport; absent otherwise.
extern std::optional<Trace> trace;

// The trace a command line asks for: "--trace from to leg" anywhere in args (program path
// first). Numbers that do not read are 0; a leg outside 0-3 gives no trace and one line on err.
std::optional<Trace> traceFromArguments(std::span<const std::string> args, std::FILE* err);

// The --audit mode: sets `trace` from the arguments and prints the report.
void auditMode(std::span<const std::string> args, std::FILE* out, std::FILE* err);

// Plays the script once on a new animator. Trace lines, when `traceAt` is set, go to
// `traceOut` while it runs.
Report run(const std::optional<Trace>& traceAt, std::FILE* traceOut);
Report run();

// The velocity and slide findings, then the leg ranges, the outline and the walking travel.
void printReport(std::FILE* out);

// ---- the skinning audit --------------------------------------------------------------------

// The cat as the program builds it, once per process.
const CatMeshData& skinMesh();

inline constexpr std::array<CatClip, 17> skinClips{
    CatClip::stand,   CatClip::gait, CatClip::sit,    CatClip::loaf,  CatClip::sleep,   CatClip::groom,
    CatClip::stretch, CatClip::arch, CatClip::sprawl, CatClip::roll,  CatClip::scratch, CatClip::shake,
    CatClip::eat,     CatClip::hiss, CatClip::rear,   CatClip::stalk, CatClip::wiggle,
};

// A held pose (from == to) or a transition.
struct SkinFinding {
    std::string from;
    std::string to;
    float stretch = 0.0f;  // largest skinned / rest length of a sampled edge
    float lowest = 9.0f;   // lowest skinned y
    float jump = 0.0f;     // largest per-frame vertex move beyond the body's travel
    float when = 0.0f;     // clock when the stretch was reached

    bool operator==(const SkinFinding&) const = default;
};

// An edge of the sample: ends as compact indices, and its rest length.
struct SampledEdge {
    std::int32_t a = 0;
    std::int32_t b = 0;
    float rest = 0.0f;
};

// Every triangleStride-th fur triangle's edges longer than 0.005, and the mesh vertices they
// use, each once, in order of first use.
struct SkinSample {
    std::vector<SampledEdge> edges;
    std::vector<std::uint32_t> vertices;
};
SkinSample sampleEdges(const CatMeshData& mesh, int triangleStride);

// Skins the sample's vertices with the skeleton into `positions` (one per sample vertex) and
// returns the lowest y, or 9 for an empty sample.
float skinSample(const CatSkeleton& skeleton, const CatMeshData& mesh, const SkinSample& sample,
                 std::vector<glm::vec3>& positions);

// The largest skinned length / rest length over the sample's edges, 0 for none.
float largestStretch(const SkinSample& sample, const std::vector<glm::vec3>& positions);

// One pair to play: the first clip, then the second with its facing.
struct SkinPair {
    CatClip first = CatClip::stand;
    CatClip second = CatClip::stand;
    float secondFacing = 1.0f;
};
std::vector<SkinPair> skinPairs(std::span<const CatClip> clips, bool turn, bool heldOnly);

// What one pair measures on mesh with the sample (positions skinned every frameStride-th
// frame).
SkinFinding measurePair(const SkinPair& pair, const CatMeshData& mesh, const SkinSample& sample, int frameStride,
                        bool heldOnly);

// Every pair of `clips` (skinClips when none) on skinMesh, in pair order. Pairs run in
// parallel; the result does not depend on the number of threads.
std::vector<SkinFinding> skinTransitions(int frameStride, int triangleStride,
                                         std::optional<std::span<const CatClip>> clips, bool turn, bool heldOnly);

// The sorted value at index count / 2. values must not be empty.
float median(std::vector<float> values);

// The held poses, the transitions' worst cases and their medians. transitions must not be
// empty.
void printSkin(std::FILE* out, const std::vector<SkinFinding>& held, const std::vector<SkinFinding>& transitions);
void printSkin(std::FILE* out);

// ---- leg and outline measures --------------------------------------------------------------

// A range widened one value at a time. An angle range starts wider (99) than a length range
// (9); a range no value reached has a span of 0.
struct Range {
    float smallest = 9.0f;
    float largest = -9.0f;

    static Range angle() { return {99.0f, -99.0f}; }
    void widen(float v);
    bool measured() const { return smallest <= largest; }
    float span() const { return measured() ? largest - smallest : 0.0f; }
};

struct LegRanges {
    Range forearm = Range::angle();
    Range upperArm = Range::angle();
    Range thigh = Range::angle();
    Range shin = Range::angle();
    float foreStretch = 0.0f;
    Range chestY;
    Range hipsY;
    float pawBehindChest = 0.0f;
};

struct Outline {
    float back = 0.0f;
    float flank = 0.0f;
    float spineLength = 0.0f;
    float arch = 0.0f;
    float chestRoll = 0.0f;
    float hipRoll = 0.0f;
};

struct BodyTravel {
    glm::vec3 chest{0.0f};
    glm::vec3 pelvis{0.0f};
    float roll = 0.0f;
    float spine = 0.0f;
};

// A rest point carried rigidly by one bone of a solved skeleton.
glm::vec3 moved(const CatSkeleton& skeleton, int bone, glm::vec3 p);

// The angle in degrees of the segment from an upper joint to a lower one: 0 when the upper is
// straight above, positive when it lies ahead (+x).
float legAngle(glm::vec3 upper, glm::vec3 lower);

// The stride the leg table prints for a speed: speed * 0.52 + 0.4, kept within 0.4 to 1.1.
float strideFor(float speed);

LegRanges legRanges(float speed);
void printLegs(std::FILE* out);

Outline outline(std::optional<CatClip> clip, float speed, float seconds);
void printOutlineRow(std::FILE* out, const char* label, const Outline& o);
void printOutline(std::FILE* out);

BodyTravel bodyTravel(float speed);

}  // namespace CatAudit
