/*
 * Places the four paws after the clip pose is blended, in one of three modes chosen each frame
 * from the clip and whether the cat is grounded. In planted mode the feet are held in a yaw-turned
 * ground frame and step one at a time. In cycle mode standing paws slide back with the ground, and
 * in free mode the feet ride on springs. applyFootwork picks the mode and, on a switch, seeds the
 * new mode from the previous frame's feet (lastFeet, lastFeetVelocity, s.pose) so nothing jumps,
 * then records this frame's feet for the next. The cycle and free modes share the freeFeet
 * springs.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "motion/AnimatorClips.h"
#include "motion/AnimatorLayers.h"
#include "motion/MotionMath.h"

namespace AnimatorLayers {

namespace {

using C = CatClip;
using AnimatorClips::isOneOf;

// Legs 0 and 1 are the fore pair (lf, rf) in legAt's order.
bool isFore(int leg) { return leg < 2; }

// Airborne motion or an airborne clip always gives free feet; a moving clip gets the cycle, and
// every other grounded clip plants.
FootMode wantedMode(const AnimatorState& s, const CatInputs& in) {
    if (in.motion != Motion::grounded || isOneOf(s.clip, {C::air, C::fall, C::dangle, C::climb, C::flying, C::sprawl, C::roll}))
        return FootMode::free;
    if (isOneOf(s.clip, {C::gait, C::gallop, C::stalk, C::land})) return FootMode::cycle;
    return FootMode::planted;
}

// The free springs take over the feet where they were, moving as they moved.
void carryFeetOntoSprings(AnimatorState& s) {
    for (std::size_t i = 0; i < 4; ++i) s.freeFeet[i] = Spring3{s.lastFeet[i], s.lastFeetVelocity[i]};
}

}  // namespace

// Turns a body-frame point about the vertical by yaw, leaving y alone: with yaw = π/2, (1, 0, 0)
// goes to (0, 0, 1), and toBody with the same yaw turns it back.
glm::vec3 toGround(glm::vec3 b, float yaw) {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return glm::vec3(c * b.x - s * b.z, b.y, c * b.z + s * b.x);
}

glm::vec3 toBody(glm::vec3 g, float yaw) {
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    return glm::vec3(c * g.x + s * g.z, g.y, c * g.z - s * g.x);
}

void applyFootwork(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, const AnimatorTick& tick) {
    const FootMode wanted = wantedMode(s, in);
    if (wanted == s.footMode) {
        switch (wanted) {
        case FootMode::free: applyFreeFeet(s, p, tick); break;
        case FootMode::cycle:
            // A new clip in the same mode leaves standing paws where they are, but each paw in the
            // air restarts its swing from its last output position, measured against the new
            // clip's swing fraction.
            if (s.clipChanged) {
                for (int i = 0; i < 4; ++i) {
                    CycleFoot& f = s.cycleFeet[static_cast<std::size_t>(i)];
                    if (f.down) continue;
                    const glm::vec3 last = s.lastFeet[static_cast<std::size_t>(i)];
                    f.liftX = last.x;
                    f.liftY = last.y;
                    f.liftZ = last.z;
                    f.swingFrom = std::max(legAt(target, i).swing, 0.0f);
                    f.clock = 0.0f;
                }
            }
            applyCycleFeet(s, p, target, in, tick);
            break;
        case FootMode::planted:
            if (s.clipChanged && !s.feetActive) startPlantedFeet(s);
            applyPlantedFeet(s, p, target, in, tick.dt);
            break;
        }
    } else {
        switch (wanted) {
        case FootMode::cycle:
            for (int i = 0; i < 4; ++i) {
                const glm::vec3 foot = legAt(s.pose, i).foot;
                CycleFoot& f = s.cycleFeet[static_cast<std::size_t>(i)];
                // Feet of the last output pose below 0.004 count as standing; the rest begin a
                // swing from where they are, and any quick step in progress is cancelled.
                f.down = foot.y < 0.004f;
                f.x = foot.x;
                f.z = foot.z;
                f.liftX = foot.x;
                f.liftY = foot.y;
                f.liftZ = foot.z;
                f.swingFrom = std::max(legAt(target, i).swing, 0.0f);
                f.clock = 0.0f;
                f.hurried = -1.0f;
            }
            // The springs take over the feet with their current motion, and planting is dropped
            // along with any release blend, so it starts afresh when planted mode returns.
            carryFeetOntoSprings(s);
            s.feetActive = false;
            s.feetRelease = 0.0f;
            s.footMode = FootMode::cycle;
            applyCycleFeet(s, p, target, in, tick);
            break;
        case FootMode::free:
            carryFeetOntoSprings(s);
            s.feetActive = false;
            s.feetRelease = 0.0f;
            s.footMode = FootMode::free;
            applyFreeFeet(s, p, tick);
            break;
        case FootMode::planted:
            startPlantedFeet(s);
            s.footMode = FootMode::planted;
            applyPlantedFeet(s, p, target, in, tick.dt);
            break;
        }
    }
    // These velocities feed carryFeetOntoSprings on the next switch; the 1 ms floor keeps a zero
    // dt from dividing by zero.
    const float rateDt = std::max(tick.dt, 0.001f);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const glm::vec3 foot = legAt(p, i).foot;
        s.lastFeetVelocity[k] = (foot - s.lastFeet[k]) / rateDt;
        s.lastFeet[k] = foot;
    }
}

void startPlantedFeet(AnimatorState& s) {
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 foot = legAt(s.pose, i).foot;
        PlantedFoot& f = s.feet[static_cast<std::size_t>(i)];
        // All three start at the foot, so a step begun here has no span until applyPlantedFeet
        // moves stepGoal towards the goal.
        f.pos = f.stepFrom = f.stepGoal = toGround(foot, s.yaw);
        // A foot in the air steps down from where it is.
        f.stepT = foot.y > 0.015f ? 0.0f : -1.0f;
        f.stepTime = 0.2f;
    }
    s.feetActive = true;
    s.feetTimer = 0.0f;
    s.feetRelease = 0.0f;
}

void applyPlantedFeet(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, float dt) {
    if (!s.feetActive) {
        // While released, the feet plant again if the clip's wanted yaw is more than 0.1 rad from
        // the body yaw, unless reduced motion is asked for; otherwise only the release blend runs.
        if (!in.reduceMotion && std::abs(AnimatorClips::targetYaw(s.clip, in.facing) - s.yaw) > 0.1f) startPlantedFeet(s);
        if (!s.feetActive) {
            if (s.feetRelease > 0.0f) {
                // The legs slide back from where the planted feet left them to the clip's.
                s.feetRelease = std::max(s.feetRelease - dt / 0.16f, 0.0f);
                const float k = MotionMath::smooth(s.feetRelease);
                for (int i = 0; i < 4; ++i) {
                    CatLeg& leg = legAt(p, i);
                    const CatLeg& held = s.releaseLegs[static_cast<std::size_t>(i)];
                    leg.foot += (held.foot - leg.foot) * k;
                    leg.pawPitch += (held.pawPitch - leg.pawPitch) * k;
                    leg.fold += (held.fold - leg.fold) * k;
                    leg.swing = -1.0f;
                }
            }
            return;
        }
    }

    s.feetTimer += dt;
    const bool turning = s.turnRunning();
    const bool quick = turning && s.quickTurn;
    // How far a standing foot may lag its goal before it steps: larger during turns, so steps come
    // less often, and 0.014 when still; crouch and wiggle override it.
    float threshold = turning ? (quick ? 0.15f : 0.1f) : 0.014f;
    if (s.clip == C::crouch) threshold = 0.2f;
    if (s.clip == C::wiggle) threshold = 0.06f;
    // Goals are aimed where each half of the body will face lookAhead seconds on, at its current
    // turn rate.
    const float lookAhead = turning ? (quick ? 0.08f : 0.2f) : 0.0f;
    // The ground's backward travel this frame, with speed capped at 4.5 and signed by facing;
    // every held foot and step start moves back by it.
    const float slide = std::min(in.speed, 4.5f) * in.facing * dt;

    std::array<glm::vec3, 4> goal{};
    std::array<float, 4> dist{};
    std::array<bool, 4> free{};  // body part not rising and the goal may be aimed at
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Fore feet follow the shoulders' yaw and hind feet the hips', while the output below
        // turns back by the whole-body yaw.
        const float partYaw = isFore(i) ? s.yawFront + s.rateFront * lookAhead : s.yawHind + s.rateHind * lookAhead;
        goal[k] = toGround(legAt(target, i).foot, partYaw);
        PlantedFoot& f = s.feet[k];
        f.pos.x -= slide;
        f.stepFrom.x -= slide;
        dist[k] = glm::length(goal[k] - f.pos);
        const float rise = isFore(i) ? target.chest.y - p.chest.y : target.pelvis.y - p.pelvis.y;
        // A foot may aim at its goal only if its end of the body rises no more than 0.06 towards
        // the target, and the goal is near the floor or the cross-fade is nearly done.
        free[k] = rise <= 0.06f && (goal[k].y < 0.1f || s.blend >= 0.85f);
    }

    // At most one foot starts a step: the one furthest from its goal, if its partner stands
    // (unless it is far behind).
    int chosen = -1;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const PlantedFoot& f = s.feet[k];
        // k ^ 1 pairs lf with rf and lh with rh.
        const PlantedFoot& partner = s.feet[k ^ 1u];
        if (f.stepT >= 0.0f || !free[k]) continue;
        // A foot waits while its partner is mid-step unless it is at least 0.45 from its goal.
        // E.g. distances 0.05, 0.02, 0.3, 0.01 with threshold 0.014 and no foot stepping: feet 0,
        // 1 and 2 qualify, and foot 2 is chosen.
        if (partner.stepT >= 0.0f && dist[k] < 0.45f) continue;
        if (dist[k] <= threshold) continue;
        if (chosen < 0 || dist[k] > dist[static_cast<std::size_t>(chosen)]) chosen = i;
    }
    if (chosen >= 0) {
        PlantedFoot& f = s.feet[static_cast<std::size_t>(chosen)];
        f.stepT = 0.0f;
        f.stepFrom = f.pos;
        f.stepGoal = goal[static_cast<std::size_t>(chosen)];
        // Quick turns step in 0.1 s and others in 0.19 s, each scaled by a random 0.92 to 1.12.
        f.stepTime = (quick ? 0.1f : 0.19f) * s.random(0.92, 1.12);
    }

    std::array<float, 4> lift{};
    bool stepped = false;
    bool near = true;
    float largest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        PlantedFoot& f = s.feet[k];
        largest = std::max(largest, dist[k]);
        if (f.stepT < 0.0f) {
            if (dist[k] > 0.018f) near = false;
            continue;
        }
        stepped = true;
        f.stepT = std::min(f.stepT + dt / f.stepTime, 1.0f);
        // lift is sin(π t): 0 at both ends of the step and 1 at mid-step.
        lift[k] = std::sin(kPi * f.stepT);
        if (f.stepT < 0.6f) {
            // For the first 60% of a step, its goal chases the moving target at rate 14 per
            // second; a foot that may not aim is instead pulled down to the floor at its planned x
            // and z.
            const glm::vec3 aim = free[k] ? goal[k] : glm::vec3(f.stepGoal.x, 0.0f, f.stepGoal.z);
            f.stepGoal += (aim - f.stepGoal) * std::min(14.0f * dt, 1.0f);
        }
        const float span = glm::length(f.stepGoal - f.stepFrom);
        f.pos = f.stepFrom + (f.stepGoal - f.stepFrom) * ease5(f.stepT);
        // Step height grows with span but is capped: a 0.1 span gives 0.055, while a 0.2 span
        // would give 0.085 and is held to 0.06 fore and 0.075 hind.
        f.pos.y += lift[k] * std::min(0.3f * span + 0.025f, isFore(i) ? 0.06f : 0.075f);
        if (f.stepT >= 1.0f) {
            f.stepT = -1.0f;
            f.pos = f.stepGoal;
        }
    }
    // Settled means no foot is stepping and every standing foot is within 0.018 of its goal.
    const bool settled = !stepped && near;

    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        CatLeg& leg = legAt(p, i);
        leg.foot = toBody(s.feet[k].pos, s.yaw);
        if (isFore(i)) {
            leg.pawPitch -= 0.55f * lift[k];
        } else {
            leg.pawPitch -= 0.6f * lift[k];
            leg.fold -= 0.6f * lift[k];
        }
        leg.swing = -1.0f;
    }
    // The body leans off a lifted paw onto its partner.
    p.chestRoll += 0.06f * (lift[1] - lift[0]);
    p.chest.y -= 0.01f * std::max(lift[0], lift[1]);
    p.chest.z += 0.012f * (lift[1] - lift[0]);
    p.pelvisRoll += 0.07f * (lift[3] - lift[2]);
    p.pelvis.y -= 0.012f * std::max(lift[2], lift[3]);
    p.pelvis.z += 0.014f * (lift[3] - lift[2]);

    const bool fidgety = isOneOf(s.clip, {C::groom, C::stretch, C::knead, C::groove, C::rear, C::dig, C::bat, C::dizzy,
                                          C::wiggle, C::scratch});
    // Planting ends only when no turn runs and the cross-fade is complete, and then only if the
    // feet have settled, a fidget clip's feet are all within 0.07, or more than 2.5 s have passed
    // beyond the turn's full length; the last legs are kept for the release blend.
    if (!turning && s.blend == 1.0f &&
        (settled || (fidgety && largest < 0.07f) || s.feetTimer > s.turnDuration + s.turnLag + 2.5f)) {
        s.feetActive = false;
        s.feetRelease = 1.0f;
        s.releaseLegs = {p.lf, p.rf, p.lh, p.rh};
    }
}

// Each foot is pulled towards the blended pose's foot by its spring over the tick's substeps, so
// motion carried over on a switch continues into the pose.
void applyFreeFeet(AnimatorState& s, CatPose& p, const AnimatorTick& tick) {
    std::array<glm::vec3, 4> goal{};
    for (int i = 0; i < 4; ++i) goal[static_cast<std::size_t>(i)] = legAt(p, i).foot;
    for (int n = 0; n < tick.steps; ++n) {
        for (std::size_t i = 0; i < 4; ++i) s.freeFeet[i].step(goal[i], 36.0f, 0.9f, tick.h);
    }
    for (int i = 0; i < 4; ++i) legAt(p, i).foot = s.freeFeet[static_cast<std::size_t>(i)].x;
}

void applyCycleFeet(AnimatorState& s, CatPose& p, const CatPose& target, const CatInputs& in, const AnimatorTick& tick) {
    const float dt = tick.dt;
    // How far the ground moves back under the body this frame.
    const float hurry = std::min(in.speed, 4.5f) * dt;

    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const CatLeg& want = legAt(target, i);
        CatLeg& leg = legAt(p, i);
        CycleFoot& f = s.cycleFeet[k];
        Spring3& spring = s.freeFeet[k];
        const glm::vec3 last = s.lastFeet[k];
        // reach is the paw's resting x under its end of the body; a standing paw more than 0.45
        // from it takes a quick step.
        const float reach = isFore(i) ? p.chest.x + 0.13f : p.pelvis.x + 0.06f;
        auto springTo = [&](glm::vec3 point) {
            for (int n = 0; n < tick.steps; ++n) spring.step(point, 58.0f, 0.95f, tick.h);
            return spring.x;
        };
        auto stand = [&] {
            // The paw stays on the ground while the body passes over it, and catches up with
            // a quick step once it is left too far behind or ahead.
            f.x -= hurry;
            if (std::abs(f.x - reach) > 0.45f) {
                f.hurried = 0.0f;
                f.down = false;
                f.liftX = f.x;
                f.liftZ = f.z;
            }
            leg.foot = glm::vec3(f.x, 0.0f, f.z);
        };
        auto swing = [&] {
            f.clock += dt;
            f.liftX -= hurry;
            // v keeps the swing from completing sooner than 0.15 s after lifting. With a clip
            // swing fraction, progress is how far it has run from swingFrom over what remained:
            // swingFrom 0.2 and swing 0.6 give 0.4 / 0.8 = 0.5, limited by v (0.2 at 0.03 s).
            const float v = std::min(f.clock / 0.15f, 1.0f);
            float q0 = v;
            if (want.swing >= 0.0f) {
                float r = 1.0f - f.swingFrom;
                if (r < 0.05f) r = 0.05f;
                q0 = std::min((want.swing - f.swingFrom) / r, v);
            }
            // Dividing by 0.85 makes the paw arrive with 15% of the swing to spare.
            const float q = MotionMath::clamp01(q0 / 0.85f);
            const float sq = ease5(q);
            float height;
            // Without a clip swing (negative), the height goes straight from liftY to the clip's
            // foot height.
            if (want.swing < 0.0f) {
                height = f.liftY + (want.foot.y - f.liftY) * sq;
            } else if (f.swingFrom > 0.08f) {
                // q0 falls below 0 when the clip's swing runs back behind where it lifted; the
                // arc then has not begun.
                height = f.liftY * (1.0f - sq) + 0.06f * std::sin(kPi * std::pow(MotionMath::clamp01(q0), 0.72f));
            } else {
                // A paw lifted at or before 0.08 of the clip's swing follows the clip's own height
                // instead of the 0.06 arc.
                height = f.liftY * (1.0f - sq) + want.foot.y;
            }
            const glm::vec3 to(f.liftX + (want.foot.x - f.liftX) * sq, height, f.liftZ + (want.foot.z - f.liftZ) * sq);
            const glm::vec3 at = springTo(to);
            // The spring's y is clamped at the floor.
            leg.foot = glm::vec3(at.x, std::max(at.y, 0.0f), at.z);
        };

        // A quick catch-up step runs 0.17 s to a landing x held within -0.225 to +0.45 of reach,
        // at most 0.055 high, with the paw pitched down along the arc; it ends standing at its
        // landing point.
        if (f.hurried >= 0.0f) {
            f.hurried = std::min(f.hurried + dt / 0.17f, 1.0f);
            f.liftX -= hurry;
            const float g = MotionMath::clamp(want.foot.x, reach - 0.225f, reach + 0.45f);
            const float sh = ease5(f.hurried);
            const float arc = std::sin(kPi * f.hurried);
            glm::vec3 paw(f.liftX + (g - f.liftX) * sh, 0.055f * arc, f.liftZ + (want.foot.z - f.liftZ) * sh);
            leg.pawPitch -= 0.4f * arc;
            if (f.hurried >= 1.0f) {
                f.hurried = -1.0f;
                f.down = true;
                f.x = paw.x;
                f.z = paw.z;
                paw.y = 0.0f;
            }
            leg.foot = paw;
            continue;
        }
        if (f.down) {
            // A standing paw lifts only when the clip raises it within the first half of the
            // clip's swing; the spring restarts at the last foot, moving back with the ground.
            if (want.foot.y >= 0.004f && want.swing <= 0.5f) {
                f.down = false;
                f.liftX = f.x;
                f.liftZ = f.z;
                f.liftY = 0.0f;
                f.swingFrom = std::max(want.swing, 0.0f);
                f.clock = 0.0f;
                spring = Spring3{last, glm::vec3(-hurry / std::max(dt, 0.001f), 0.0f, 0.0f)};
                swing();
            } else {
                stand();
            }
            continue;
        }
        if (want.foot.y < 0.004f) {
            // A paw that reached the floor last frame stands there.
            if (last.y <= 0.004f) {
                f.down = true;
                f.x = last.x;
                f.z = last.z;
                stand();
                continue;
            }
            // The clip has put the paw down but it is still in the air: let it settle.
            const float y1 = last.y - std::min(std::max(6.0f * last.y * dt, 0.9f * dt), last.y);
            const glm::vec3 at = springTo(glm::vec3(last.x - hurry, y1, last.z));
            const float y2 = std::max(std::min(y1, at.y), 0.0f);
            f.liftX = at.x;
            f.liftY = y2;
            f.liftZ = at.z;
            f.swingFrom = std::max(want.swing, 0.0f);
            f.clock = 0.0f;
            leg.foot = glm::vec3(at.x, y2, at.z);
            continue;
        }
        // A paw in the air that the clip still holds up keeps swinging.
        swing();
    }
}

}  // namespace AnimatorLayers
