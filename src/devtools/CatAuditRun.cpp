// The motion audit: the scripted run, its per-frame measures, the trace and the report.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "devtools/CatAudit.h"
#include "devtools/CatAuditText.h"
#include "model/NumberText.h"
#include "motion/CatAnimator.h"
#include "motion/CatRig.h"

namespace CatAudit {

// run() with no arguments reads this, so auditMode must set it before printReport.
std::optional<Trace> trace;

namespace {

bool validLeg(int leg) { return leg >= 0 && leg < 4; }

// Indices 0 to 3 follow the order of kTrackedNames and skeleton.feet. Any other value falls
// through to rh, which is why run checks validLeg first.
const CatLeg& poseLeg(const CatPose& pose, int leg) {
    switch (leg) {
        case 0: return pose.lf;
        case 1: return pose.rf;
        case 2: return pose.lh;
        default: return pose.rh;
    }
}

// Prints the posed foot with its paw pitch and fold, then the solved foot's x and y before any
// travel is added.
void printTraceLine(std::FILE* out, float clock, const CatAnimator& animator, float speed, const CatSkeleton& skeleton,
                    int leg) {
    const CatLeg& posed = poseLeg(animator.pose, leg);
    const glm::vec3 foot = skeleton.feet[static_cast<std::size_t>(leg)];
    line(out,
         NumberText::format("%6.3f %-7s speed %.2f yaw %.2f foot %.3f %.3f %.3f pitch %.2f fold %.2f world %.3f %.3f",
                            static_cast<double>(clock), std::string(catClipName(animator.clip)).c_str(),
                            static_cast<double>(speed), static_cast<double>(animator.yaw),
                            static_cast<double>(posed.foot.x), static_cast<double>(posed.foot.y),
                            static_cast<double>(posed.foot.z), static_cast<double>(posed.pawPitch),
                            static_cast<double>(posed.fold), static_cast<double>(foot.x), static_cast<double>(foot.y)));
}

// A strict comparison, so stable_sort keeps equal values in the order they were found.
bool largerFirst(const Finding& a, const Finding& b) { return a.value > b.value; }

}  // namespace

TrackedPoints trackedPoints(const CatSkeleton& skeleton) {
    return {skeleton.feet[0], skeleton.feet[1], skeleton.feet[2],    skeleton.feet[3],
            skeleton.pelvis,  skeleton.chest,   skeleton.headCenter, skeleton.tailTip};
}

// Fore feet (0, 1) are measured to the chest at index 5 and hind feet (2, 3) to the pelvis at
// index 4.
float legReach(const TrackedPoints& p) {
    return std::max(
        {glm::distance(p[0], p[5]), glm::distance(p[1], p[5]), glm::distance(p[2], p[4]), glm::distance(p[3], p[4])});
}

// A zero value lets the first positive change of each point replace its finding.
Tally::Tally() {
    for (Finding& f : sharpest_) f = Finding{};
}

void Tally::noteReach(float reach) { longestLeg_ = std::max(longestLeg_, reach); }

// Velocity is the difference between consecutive frames' points, and the change is the difference
// between consecutive velocities. The first frame only stores its points, the second adds slides,
// and the third onward adds changes.
void Tally::addFrame(const TrackedPoints& points, const FrameFacts& facts) {
    if (previous_) {
        const TrackedPoints& was = *previous_;
        TrackedPoints velocity;
        for (std::size_t k = 0; k < kTrackedCount; ++k) velocity[k] = points[k] - was[k];
        // Slides are counted only on the ground with the body nearly level, so a rolling body's
        // feet are not taken for sliding paws.
        const bool mayslide = facts.grounded && std::abs(facts.bodyRoll) < 0.05f;
        for (std::size_t k = 0; k < kTrackedCount; ++k) {
            if (previousVelocity_) {
                const float change = glm::length(velocity[k] - (*previousVelocity_)[k]);
                // Needs a strictly larger change, so the earliest of equal maxima is kept.
                if (change > sharpest_[k].value) {
                    const glm::vec3 now = points[k];
                    sharpest_[k] = Finding{
                        std::string(kTrackedNames[k]),
                        std::string(facts.clipAfter) + "<" + std::string(facts.clipBefore),
                        facts.clock,
                        change,
                        NumberText::format("was %.3f %.3f %.3f now %.3f %.3f %.3f", static_cast<double>(was[k].x),
                                           static_cast<double>(was[k].y), static_cast<double>(was[k].z),
                                           static_cast<double>(now.x), static_cast<double>(now.y),
                                           static_cast<double>(now.z)),
                    };
                }
            }
            // A foot counts when it is below 0.0025 on both frames. Travel was added to x, so a
            // planted paw measures near 0, and horizontal motion of (0.003, 0, 0.004) slides
            // 0.005.
            if (k < 4 && mayslide && points[k].y < 0.0025f && was[k].y < 0.0025f) {
                const glm::vec3 v = velocity[k];
                const float slide = std::sqrt(v.x * v.x + v.z * v.z);
                auto held = std::find_if(slides_.begin(), slides_.end(),
                                         [&](const Finding& f) { return f.clip == facts.clipAfter; });
                // Each clip, named by clipAfter, keeps one entry, replaced only by a faster slide.
                // A new clip gets an entry only for a positive slide.
                const bool replaces = held != slides_.end() ? slide > held->value : slide > 0.0f;
                if (replaces) {
                    Finding found{std::string(kTrackedNames[k]), std::string(facts.clipAfter), facts.clock, slide, {}};
                    if (held != slides_.end())
                        *held = std::move(found);
                    else
                        slides_.push_back(std::move(found));
                }
            }
        }
        previousVelocity_ = velocity;
    }
    previous_ = points;
}

// sharpest always has all eight points, including any whose value stayed 0.
Report Tally::report() const {
    Report r;
    r.sharpest.assign(sharpest_.begin(), sharpest_.end());
    std::stable_sort(r.sharpest.begin(), r.sharpest.end(), largerFirst);
    r.slides = slides_;
    std::stable_sort(r.slides.begin(), r.slides.end(), largerFirst);
    r.longestLeg = longestLeg_;
    return r;
}

// A trace with an invalid leg is ignored silently. A step's landing is announced before its first
// frame's update.
Report run(const std::optional<Trace>& traceAt, std::FILE* traceOut) {
    const bool tracing = traceAt && validLeg(traceAt->leg);
    CatAnimator animator(DevModes::animatorSeed);
    animator.snap(CatClip::stand, 1.0f);
    Tally tally;
    float eased = 0.0f;
    float travel = 0.0f;
    float clock = 0.0f;
    for (const Step& step : script) {
        const int n = frameCount(step.seconds);
        const bool grounded = step.motion == Motion::grounded;
        for (int j = 0; j < n; ++j) {
            const float velY = verticalVelocity(step, j, n);
            if (j == 0 && step.impact) animator.noteLanding(*step.impact);
            // Easing continues through airborne steps, but only grounded steps hand the eased
            // speed on.
            eased = easeSpeed(eased, animator.travelFactor() * step.speed);
            const float speed = grounded ? eased : 0.0f;
            // The clip is captured before the update, so findings name a clip change as
            // after<before.
            const CatClip before = animator.clip;

            CatInputs in;
            in.motion = step.motion;
            in.requestedClip = step.clip;
            in.speed = speed;
            in.facing = step.facing;
            in.velY = velY;
            in.crouch = step.crouch;
            in.leaping = step.leaping;
            in.moving = step.speed > 0.0f;
            animator.update(kFrame, in);
            // Solved with the animator's yaw, so the tracked points turn with the cat as it is
            // drawn.
            const CatSkeleton skeleton = CatRig::solve(animator.pose, animator.yaw, 0.0f, CatBuild{});

            // Signed by facing, so steps facing -1 move the points back. The clock advances before
            // measuring, so every finding carries the clock at the end of its frame.
            travel += step.facing * speed * kFrame;
            clock += kFrame;
            TrackedPoints points = trackedPoints(skeleton);
            tally.noteReach(legReach(points));
            // A closed window: frames exactly at from or to are printed.
            if (tracing && traceAt->from <= clock && clock <= traceAt->to)
                printTraceLine(traceOut, clock, animator, speed, skeleton, traceAt->leg);
            // Travel is added after the reach and trace, so both of those use model-space
            // positions.
            for (glm::vec3& p : points) p.x += travel;
            tally.addFrame(points, FrameFacts{catClipName(before), catClipName(animator.clip), clock, grounded,
                                              animator.pose.bodyRoll});
        }
    }
    return tally.report();
}

Report run() { return run(trace, stdout); }

void printReport(std::FILE* out) {
    // The trace goes to the same stream, so its lines come before the report's headings.
    const Report report = run(trace, out);
    line(out, "Sharpest change of velocity (units per frame squared):");
    for (const Finding& f : report.sharpest)
        line(out, NumberText::format("  %-7s %.4f  at %5.2fs in %s  %s", f.point.c_str(), static_cast<double>(f.value),
                                     static_cast<double>(f.time), f.clip.c_str(), f.detail.c_str()));
    line(out, "Fastest paw on the ground (units per frame):");
    for (const Finding& f : report.slides)
        line(out, NumberText::format("  %-10s %.4f  (%s at %5.2fs)", f.clip.c_str(), static_cast<double>(f.value),
                                     f.point.c_str(), static_cast<double>(f.time)));
    line(out, NumberText::format("Longest a leg ever got: %.3f", static_cast<double>(report.longestLeg)));
    printLegs(out);
    printOutline(out);
    const BodyTravel walk = bodyTravel(0.7f);
    line(
        out,
        NumberText::format(
            "Walking: chest travels x %.3f y %.3f z %.3f, hips x %.3f y %.3f z %.3f, chest roll %.3f rad, spine length "
            "changes %.3f",
            static_cast<double>(walk.chest.x), static_cast<double>(walk.chest.y), static_cast<double>(walk.chest.z),
            static_cast<double>(walk.pelvis.x), static_cast<double>(walk.pelvis.y), static_cast<double>(walk.pelvis.z),
            static_cast<double>(walk.roll), static_cast<double>(walk.spine)));
}

// Uses the first "--trace" and needs three arguments after it, or returns no trace silently: "prog
// --audit --trace 2 3.5 1" gives t 2, size 6, and Trace{2, 3.5, 1}.
std::optional<Trace> traceFromArguments(std::span<const std::string> args, std::FILE* err) {
    const auto at = std::find(args.begin(), args.end(), "--trace");
    if (at == args.end()) return std::nullopt;
    const std::size_t t = static_cast<std::size_t>(at - args.begin());
    if (t + 3 >= args.size()) return std::nullopt;
    // Indexing the four legs with anything else would read out of bounds.
    const std::int64_t leg = NumberText::parseInt(args[t + 3]).value_or(0);
    // An unreadable leg becomes 0, the left fore foot, rather than an error.
    if (leg < 0 || leg > 3) {
        std::fputs("Mewbarrow: --trace leg must be 0-3\n", err);
        return std::nullopt;
    }
    return Trace{NumberText::parseFloat(args[t + 1]).value_or(0.0f), NumberText::parseFloat(args[t + 2]).value_or(0.0f), static_cast<int>(leg)};
}

void auditMode(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    // Set before printing because run() reads the global trace.
    trace = traceFromArguments(args, err);
    printReport(out);
}

}  // namespace CatAudit
