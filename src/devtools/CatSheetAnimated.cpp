// The sheets of a running animator: a private animator stepped at 1/60 s with scripted
// inputs, a frame captured every few updates.

#include "devtools/CatSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/DevModes.h"
#include "motion/CatAnimator.h"

namespace CatSheet {

namespace {

// Fixed update length shared by every run in this file; leap integrates its hand-made height with
// the same step it gives the animator.
constexpr float step = 1.0f / 60;

// Default inputs with only the speed set.
CatInputs atSpeed(float speed) {
    CatInputs in;
    in.speed = speed;
    return in;
}

// Default inputs with only the requested clip set.
CatInputs requesting(CatClip clip) {
    CatInputs in;
    in.requestedClip = clip;
    return in;
}

}  // namespace

// Facing is +1 for updates 0 to 29 and -1 from update 30 on, so the run shows the animator
// reacting to one reversal of facing.
CatInputs turnInputs(int update) {
    CatInputs in;
    in.facing = update < 30 ? 1.0f : -1.0f;
    return in;
}

// Each clip is requested for a window of updates: stretch for 0–299, arch for 300–399, sprawl for
// 400–459, and roll from 460 on.
CatInputs movesInputs(int update) {
    if (update < 300) return requesting(CatClip::stretch);
    if (update < 400) return requesting(CatClip::arch);
    if (update < 460) return requesting(CatClip::sprawl);
    return requesting(CatClip::roll);
}

CatInputs liveWalkInputs(int) { return atSpeed(1.0f); }

// Walks at speed 1 for the first 150 updates, then asks for speed 0.
CatInputs liveStopInputs(int update) { return atSpeed(update < 150 ? 1.0f : 0.0f); }

// Asks for stand for the first 20 updates, then sit.
CatInputs liveSitInputs(int update) { return requesting(update < 20 ? CatClip::stand : CatClip::sit); }

CatInputs bigWalkInputs(int) { return atSpeed(0.7f); }

ImageRef turn() { return simulated("turn", 16, 6, turnInputs, 0); }

ImageRef moves() { return simulated("move", 24, 22, movesInputs, 0); }

ImageRef liveWalk() { return simulated("walk", 12, 5, liveWalkInputs, 120); }

ImageRef liveStop() { return simulated("stop", 12, 8, liveStopInputs, 110); }

ImageRef liveSit() { return simulated("sit", 12, 8, liveSitInputs, 0); }

ImageRef bigWalk() {
    // One label per captured frame ("walk 0", "walk 1", …), so grid index i always has a matching
    // frames[i].
    const std::vector<Frame> frames = simulate(8, 7, bigWalkInputs, 150);
    std::vector<std::string> labels;
    for (std::size_t f = 0; f < frames.size(); ++f) labels.push_back("walk " + std::to_string(f));
    // Cells are 460 pixels in 4 columns, drawn at 250 pixels per unit with the origin shifted
    // right and up from the default.
    return grid(labels, 460, 4, [&](int i) {
        const Frame& f = frames[static_cast<std::size_t>(i)];
        return render(request(f.pose, f.yaw, 460, 250.0f, {0.56f, 0.2f}));
    });
}

// A leap run on a private animator: it stands for 20 steps, crouches for steps 20–37, launches at
// step 38, then falls under a constant per-step decrement until its height returns to zero. Height
// and vertical speed are integrated here, not by the animator, and fed in each step.
Leap leap() {
    CatAnimator animator(DevModes::animatorSeed);
    animator.snap(CatClip::stand, 1.0f);
    float h = 0.0f;
    float v = 0.0f;
    bool airborne = false;
    bool crouch = false;
    bool leaping = false;
    Leap result;

    for (int s = 0; s < 140; ++s) {
        // Crouch stays set from step 20 through 37 and is cleared only by the launch step.
        if (s >= 20 && s <= 37) crouch = true;
        if (s == 38) {
            crouch = false;
            leaping = true;
            // The launch also kicks the pelvis and chest springs upward directly, on top of the
            // inputs.
            animator.pelvisP.v.y += 0.5f;
            animator.chestP.v.y += 1.2f;
            v = 6.2f;
            airborne = true;
        }
        if (airborne) {
            // Worked number: 19 / 60 ≈ 0.3167, so from 6.2 the speed reaches zero after about 20
            // steps.
            v -= 0.31666669f;  // 19 units/s² over one 1/60 s step
            h += v * step;
            // Landing needs a falling speed as well as zero height, so the launch step itself
            // never counts. Traced from v = 6.2, the height first drops to zero or below 38 steps
            // after launch, so touchdown is step 76.
            if (v < 0.0f && h <= 0.0f) {
                animator.noteLanding(0.5f);
                h = 0.0f;
                airborne = false;
                result.touchdown = s;
            }
        }
        CatInputs in;
        // Leaping stays set from launch to the end of the run.
        in.motion = airborne ? Motion::airborne : Motion::grounded;
        in.velY = v;
        in.crouch = crouch;
        in.leaping = leaping;
        animator.update(step, in);
        // Frames are taken at steps 28, 36, 44, … 132, which is 14 frames, each with the height at
        // that step.
        if (s >= 27 && s % 8 == 4) result.frames.push_back({{animator.pose, animator.yaw}, h, s});
    }
    return result;
}

ImageRef liveJump() {
    const Leap run = leap();
    // At most 16 cells; a 14-frame leap gives 14.
    const std::size_t count = std::min<std::size_t>(run.frames.size(), 16);
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < count; ++k) labels.push_back("leap " + std::to_string(k));
    return grid(labels, 400, 4, [&](int i) {
        const LeapFrame& f = run.frames[static_cast<std::size_t>(i)];
        // The origin is lifted by the height converted to a fraction of the cell: height × 125 px
        // per unit ÷ 400 px. For example, a height of 1 puts the origin at 0.1 + 0.3125 = 0.4125.
        CatDrawRequest r = request(f.frame.pose, f.frame.yaw, 400, 125.0f, {0.5f, f.height * 125.0f / 400.0f + 0.1f});
        // The contact shadow is drawn only while the cat is within 0.02 units of the ground.
        r.shadow = f.height < 0.02f ? 1.0f : 0.0f;
        return render(r);
    });
}

}  // namespace CatSheet
