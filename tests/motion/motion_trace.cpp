// Writes the poses of the motion clips as CSV, one row per frame at 60 Hz, so that a pose
// can be looked at (plotted) before anything draws the cat.
//
//   motion_trace --list                 names the scenarios
//   motion_trace NAME [--out FILE]      runs every scenario called NAME or NAME-...
//
// Columns: scenario, frame, t, clip, phase, then every pose number in declaration order.
// phase is the stride phase for the striding clips and the shaping argument for crouch
// (amount), air (rise) and land (progress); 0 otherwise. Then the pose as the rig solves it
// (the scenario's yaw, lean 0, the neutral build): the four feet, pelvis, chest, head centre
// and tail tip, and roundTripError, the largest miss of the skinning decode on the frame.
// Last the animator's own columns: yaw, yawFront, yawHind, travelFactor, isBusy, blend,
// footMode (0 cycle, 1 planted, 2 free), feetActive and each planted foot's stepT. The
// animator-... scenarios drive a CatAnimator with scripted inputs and solve with its yaw;
// the clip scenarios write the scenario's yaw and zeros there.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PoseFields.h"
#include "RigRoundTrip.h"
#include "motion/CatAnimator.h"
#include "motion/CatClip.h"
#include "motion/CatClips.h"
#include "motion/CatRig.h"
#include "motion/MotionMath.h"

namespace {

constexpr float kFrameRate = 60.0f;

// What the animator shows of itself on a frame.
struct AnimatorColumns {
    float yaw = 0.0f;
    float yawFront = 0.0f;
    float yawHind = 0.0f;
    float travelFactor = 0.0f;
    bool isBusy = false;
    float blend = 0.0f;
    FootMode footMode = FootMode::cycle;
    bool feetActive = false;
    std::array<float, 4> stepT{};
};

struct Frame {
    CatClip clip;
    float phase;
    CatPose pose;
    std::optional<AnimatorColumns> animator = std::nullopt;
};

struct Scenario {
    std::string name;
    int frames;
    // Frame i of the run, in order from 0; t = i / 60. Scenarios that advance a phase keep
    // it in their own state, the way the animator does.
    std::function<std::function<Frame(int frame, float t)>()> start;
    float yaw = 0.0f;  // body yaw handed to the rig
};

// A clip driven by time alone, for 5 s.
Scenario timed(std::string name, CatClip clip, std::function<CatPose(float)> pose) {
    return {std::move(name), 300, [clip, pose] {
                return [clip, pose](int, float t) { return Frame{clip, 0.0f, pose(t)}; };
            }};
}

// The walk or stalk as the animator advances it: rate = max(speed, lo) / stride length.
Scenario striding(float speed, bool stalk) {
    const float lo = stalk ? 0.2f : 0.28f;
    const float hi = stalk ? 0.25f : 0.35f;
    const float floor = stalk ? 0.25f : 0.35f;
    const float length = std::min(0.4f + 0.52f * std::max(speed, hi), 1.1f) * (stalk ? 0.8f : 1.0f);
    const float rate = std::max(speed, lo) / length;
    char label[32];
    std::snprintf(label, sizeof label, "%s-%g", stalk ? "gait-stalk" : "gait", static_cast<double>(speed));
    return {label, 240, [=] {
                return [=, phase = 0.0f](int frame, float t) mutable {
                    if (frame > 0) phase += rate / kFrameRate;
                    const CatPose pose = CatClips::gait(phase, std::max(floor, speed), t, stalk ? 1.0f : 0.0f);
                    return Frame{stalk ? CatClip::stalk : CatClip::gait, phase, pose};
                };
            }};
}

// A timed clip played from clock 0 to the given clock, both ends included; its clock runs
// with t.
Scenario clocked(std::string name, CatClip clip, float seconds, std::function<CatPose(float t, float clock)> pose) {
    return {std::move(name), static_cast<int>(std::lround(seconds * kFrameRate)) + 1, [clip, pose] {
                return [clip, pose](int, float t) { return Frame{clip, 0.0f, pose(t, t)}; };
            }};
}

// A clip whose phase grows at a fixed rate.
Scenario phased(std::string name, CatClip clip, float rate, std::function<CatPose(float phase, float t)> pose) {
    return {std::move(name), 240, [=] {
                return [=, phase = 0.0f](int frame, float t) mutable {
                    if (frame > 0) phase += rate / kFrameRate;
                    return Frame{clip, phase, pose(phase, t)};
                };
            }};
}

// The animator (seed 7, snapped to stand facing right) run at 60 Hz on scripted inputs.
// The script may also tell the animator of a landing.
Scenario animated(std::string name, float seconds, std::function<CatInputs(int frame, float t, CatAnimator&)> script) {
    return {std::move(name), static_cast<int>(std::lround(seconds * kFrameRate)), [script] {
                CatAnimator animator(7);
                animator.snap(CatClip::stand, 1.0f);
                return [script, animator](int frame, float t) mutable {
                    animator.update(1.0f / kFrameRate, script(frame, t, animator));
                    const AnimatorState& s = animator.state();
                    AnimatorColumns c;
                    c.yaw = animator.yaw;
                    c.yawFront = s.yawFront;
                    c.yawHind = s.yawHind;
                    c.travelFactor = animator.travelFactor();
                    c.isBusy = animator.isBusy();
                    c.blend = s.blend;
                    c.footMode = s.footMode;
                    c.feetActive = s.feetActive;
                    for (std::size_t i = 0; i < 4; ++i) c.stepT[i] = s.feet[i].stepT;
                    return Frame{animator.clip, s.phase, animator.pose, c};
                };
            }};
}

void addAnimatorScenarios(std::vector<Scenario>& all) {
    // Stand, walk, turn round, gallop, stop, sit, sleep.
    all.push_back(animated("animator-walk", 20.0f, [](int, float t, CatAnimator&) {
        CatInputs in;
        if (t >= 1.0f && t < 10.0f) {
            in.moving = true;
            in.speed = t < 7.0f ? 1.0f : 2.6f;
        }
        if (t >= 4.0f) in.facing = -1.0f;
        if (t >= 11.0f) in.requestedClip = t < 15.0f ? CatClip::sit : CatClip::sleep;
        return in;
    }));
    // Crouch, leap, drop, land.
    all.push_back(animated("animator-leap", 5.0f, [](int, float t, CatAnimator& a) {
        CatInputs in;
        if (t < 1.0f) {
            in.crouch = true;
        } else if (t < 1.8f) {
            in.motion = Motion::airborne;
            in.leaping = true;
            in.velY = 3.0f - 7.5f * (t - 1.0f);
        } else if (t < 2.4f) {
            in.motion = Motion::airborne;
            in.velY = -3.0f - 5.0f * (t - 1.8f);
        } else if (a.clip == CatClip::fall) {
            a.noteLanding(1.0f);
        }
        return in;
    }));
    // Sitting, then stroked harder and harder.
    all.push_back(animated("animator-petting", 8.0f, [](int, float t, CatAnimator&) {
        CatInputs in;
        in.requestedClip = CatClip::sit;
        in.mood = Mood::happy;
        in.expression = t < 2.0f ? Expression::neutral : Expression::happy;
        in.petted = MotionMath::clamp01((t - 1.0f) / 4.0f);
        return in;
    }));
    // Every face for a second each.
    all.push_back(animated("animator-faces", 17.0f, [](int, float t, CatAnimator&) {
        CatInputs in;
        in.requestedClip = CatClip::stand;
        in.expression = static_cast<Expression>(std::min(static_cast<int>(t), 16));
        return in;
    }));
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all;
    all.push_back(timed("stand", CatClip::stand, CatClips::stand));
    all.push_back(timed("sit", CatClip::sit, CatClips::sit));
    all.push_back(timed("loaf", CatClip::loaf, CatClips::loaf));
    all.push_back(timed("sleep", CatClip::sleep, CatClips::sleep));
    for (float amount : {1.0f, 0.4f}) {
        char label[32];
        std::snprintf(label, sizeof label, "crouch-%g", static_cast<double>(amount));
        all.push_back({label, 300, [amount] {
                           return [amount](int, float t) { return Frame{CatClip::crouch, amount, CatClips::crouch(amount, t)}; };
                       }});
    }
    all.push_back(timed("sprawl", CatClip::sprawl, CatClips::sprawl));
    for (bool stalk : {false, true})
        for (float speed : {0.35f, 1.0f, 1.8f}) all.push_back(striding(speed, stalk));
    {
        const float speed = 2.6f;
        const float rate = speed / std::max(0.68f * speed, 1.3f);
        all.push_back(phased("gallop", CatClip::gallop, rate, [speed](float phase, float t) {
            return CatClips::gallop(phase, speed, t);
        }));
    }
    all.push_back(phased("climb", CatClip::climb, 1.5f, CatClips::climb));
    all.push_back({"air", 121, [] {
                       return [](int frame, float t) {
                           const float a = 1.0f - 2.0f * static_cast<float>(frame) / 120.0f;
                           return Frame{CatClip::air, a, CatClips::air(a, t)};
                       };
                   }});
    all.push_back(timed("fall", CatClip::fall, CatClips::fall));
    all.push_back(timed("flying", CatClip::flying, CatClips::flying));
    for (float impact : {0.0f, 0.5f, 1.0f}) {
        char label[32];
        std::snprintf(label, sizeof label, "land-%g", static_cast<double>(impact));
        all.push_back({label, 61, [impact] {
                           return [impact](int frame, float t) {
                               const float p = static_cast<float>(frame) / 60.0f;
                               return Frame{CatClip::land, p, CatClips::land(p, impact, t)};
                           };
                       }});
    }
    all.push_back({"dangle", 300, [] {
                       return [](int, float t) {
                           const float sway = std::sin(k2Pi * 0.6f * t);
                           return Frame{CatClip::dangle, 0.0f, CatClips::dangle(t, sway)};
                       };
                   }});

    all.push_back(timed("eat", CatClip::eat, CatClips::eat));
    all.push_back(timed("knead", CatClip::knead, CatClips::knead));
    all.push_back(timed("dig", CatClip::dig, CatClips::dig));
    all.push_back(timed("squat", CatClip::squat, CatClips::squat));
    all.push_back(timed("sniff", CatClip::sniff, CatClips::sniff));
    all.push_back(timed("hiss", CatClip::hiss, CatClips::hiss));
    all.push_back(timed("rear", CatClip::rear, [](float t) { return CatClips::rear(t, 0.0f); }));
    all.push_back(timed("dizzy", CatClip::dizzy, CatClips::dizzy));
    all.push_back(timed("wiggle", CatClip::wiggle, CatClips::wiggle));
    all.push_back(timed("groom", CatClip::groom, CatClips::groom));
    all.push_back(timed("groove", CatClip::groove, CatClips::groove));
    all.push_back(timed("bat", CatClip::bat, CatClips::bat));
    all.push_back(clocked("stretch", CatClip::stretch, 6.0f, CatClips::stretch));
    all.push_back(clocked("scratch-right", CatClip::scratch, 3.5f,
                          [](float t, float clock) { return CatClips::scratch(t, clock, 1.0f); }));
    all.push_back(clocked("scratch-left", CatClip::scratch, 3.5f,
                          [](float t, float clock) { return CatClips::scratch(t, clock, -1.0f); }));
    all.push_back(clocked("shake", CatClip::shake, 1.2f, CatClips::shake));
    all.push_back(clocked("arch", CatClip::arch, 1.5f, CatClips::arch));
    all.push_back(clocked("roll", CatClip::roll, 7.0f, CatClips::roll));
    addAnimatorScenarios(all);
    return all;
}

bool selects(std::string_view query, std::string_view name) {
    return name == query || (name.size() > query.size() && name.starts_with(query) && name[query.size()] == '-');
}

void put(std::ostream& out, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, result.ptr - buffer);
}

// The solved columns, named "solved.*" so they never mix with the pose's own.
template <class F>
void visitSolvedFields(const CatSkeleton& s, float roundTripError, F&& f) {
    const auto vec3 = [&](const std::string& name, glm::vec3 v) {
        f("solved." + name + ".x", v.x);
        f("solved." + name + ".y", v.y);
        f("solved." + name + ".z", v.z);
    };
    const char* feet[] = {"lf", "rf", "lh", "rh"};
    for (std::size_t i = 0; i < 4; ++i) vec3(feet[i], s.feet[i]);
    vec3("pelvis", s.pelvis);
    vec3("chest", s.chest);
    vec3("headCenter", s.headCenter);
    vec3("tailTip", s.tailTip);
    f("roundTripError", roundTripError);
}

template <class F>
void visitAnimatorFields(const AnimatorColumns& c, F&& f) {
    f("yaw", c.yaw);
    f("yawFront", c.yawFront);
    f("yawHind", c.yawHind);
    f("travelFactor", c.travelFactor);
    f("isBusy", c.isBusy ? 1.0f : 0.0f);
    f("blend", c.blend);
    f("footMode", static_cast<float>(static_cast<int>(c.footMode)));
    f("feetActive", c.feetActive ? 1.0f : 0.0f);
    const char* feet[] = {"lf", "rf", "lh", "rh"};
    for (std::size_t i = 0; i < 4; ++i) f(std::string("stepT.") + feet[i], c.stepT[i]);
}

void writeHeader(std::ostream& out) {
    out << "scenario,frame,t,clip,phase";
    const auto name = [&](const std::string& column, float) { out << ',' << column; };
    visitPoseFields(CatPose(), name);
    visitSolvedFields(CatSkeleton(), 0.0f, name);
    visitAnimatorFields(AnimatorColumns(), name);
    out << '\n';
}

void writeScenario(std::ostream& out, const Scenario& scenario) {
    auto next = scenario.start();
    for (int frame = 0; frame < scenario.frames; ++frame) {
        const float t = static_cast<float>(frame) / kFrameRate;
        const Frame f = next(frame, t);
        out << scenario.name << ',' << frame << ',';
        put(out, t);
        out << ',' << catClipName(f.clip) << ',';
        put(out, f.phase);
        const auto cell = [&](const std::string&, float v) {
            out << ',';
            put(out, v);
        };
        visitPoseFields(f.pose, cell);
        const CatBuild build;
        AnimatorColumns columns;
        columns.yaw = scenario.yaw;
        if (f.animator) columns = *f.animator;
        const CatSkeleton solved = CatRig::solve(f.pose, columns.yaw, 0.0f, build);
        const RigRoundTrip check = rigRoundTrip(solved, build);
        visitSolvedFields(solved, check.finite ? check.maxError : INFINITY, cell);
        visitAnimatorFields(columns, cell);
        out << '\n';
    }
}

int usage() {
    std::cerr << "usage: motion_trace --list\n"
                 "       motion_trace NAME [--out FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::vector<Scenario> all = scenarios();
    if (args.size() == 1 && args[0] == "--list") {
        for (const Scenario& s : all) std::cout << s.name << '\n';
        return 0;
    }
    if (args.empty() || args[0].starts_with("-")) return usage();
    const std::string_view query = args[0];
    std::string outPath;
    if (args.size() == 3 && args[1] == "--out") {
        outPath = args[2];
    } else if (args.size() != 1) {
        return usage();
    }

    std::vector<const Scenario*> chosen;
    for (const Scenario& s : all) {
        if (selects(query, s.name)) chosen.push_back(&s);
    }
    if (chosen.empty()) {
        std::cerr << "motion_trace: no scenario named " << query << " (see --list)\n";
        return 2;
    }

    std::ofstream file;
    if (!outPath.empty()) {
        file.open(outPath, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "motion_trace: cannot write " << outPath << '\n';
            return 1;
        }
    }
    std::ostream& out = outPath.empty() ? std::cout : file;
    writeHeader(out);
    for (const Scenario* s : chosen) writeScenario(out, *s);
    out.flush();
    if (!out) {
        std::cerr << "motion_trace: writing failed\n";
        return 1;
    }
    return 0;
}
