/*
 * Poses the fore and hind legs. Each leg function builds its side's rest landmarks and places the
 * upper joint from the chest or pelvis rotation. It then aims a wrist or hock target so that the
 * paw's contact point lands on the pose's foot, and passes the two long bones to twoBone. twoBone
 * places the middle joint by circle intersection and bends it along a pole built from the side
 * axis. It lifts that joint above the floor, then limits the upper bone to a cone about its rest
 * direction. Each leg writes four bones and appends one foot, so the call order in solve fixes the
 * feet order.
 */
#include "motion/LegChain.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "motion/CatBind.h"
#include "motion/MotionMath.h"
#include "motion/Quat.h"

namespace LegChain {

using Quat::aim;
using Quat::Rz;

// Built once, on the first call, from the rest landmarks; every leg shares these four lengths.
const Lengths& lengths() {
    static const Lengths values{
        glm::length(CatBind::elbow - CatBind::shoulder),
        glm::length(CatBind::wrist - CatBind::elbow),
        glm::length(CatBind::knee - CatBind::hip),
        glm::length(CatBind::hock - CatBind::knee),
    };
    return values;
}

glm::vec3 sided(const glm::vec3& landmark, float side) {
    // Side -1 mirrors z for the left leg, e.g. z 0.1 becomes -0.095.
    return glm::vec3(landmark.x, landmark.y, landmark.z * side * 0.95f);
}

glm::vec3 withinReach(const glm::vec3& ref, const glm::vec3& dir, float limit) {
    const glm::vec3 r = glm::normalize(ref);
    const glm::vec3 d = glm::normalize(dir);
    // Clamping the dot keeps acos defined when rounding pushes it just past ±1.
    const float angle = std::acos(MotionMath::clamp(glm::dot(r, d), -1.0f, 1.0f));
    if (limit >= angle) {
        return d;
    }
    glm::vec3 axis = glm::cross(r, d);
    // The cross product vanishes only when dir is nearly opposite ref, since parallel returns
    // above; z then serves as the turning axis.
    if (glm::dot(axis, axis) < 1e-8f) {
        axis = glm::vec3(0.0f, 0.0f, 1.0f);
    }
    // ref turned by exactly limit towards dir.
    return glm::angleAxis(limit, glm::normalize(axis)) * r;
}

ChainResult twoBone(const ChainParams& p, const glm::vec3& upper, const glm::vec3& target,
                    const glm::quat& base, float floor) {
    glm::vec3 reach = target - upper;
    float dist = glm::length(reach);
    const float firstDistance = dist;
    // A target nearer than near is pushed by the shortfall along push, e.g. fore-leg near 0.11 and
    // dist 0.05 give k 0.06, adding (0.021, -0.0564, 0).
    if (dist < p.near) {
        const float k = p.near - dist;
        reach = reach + glm::vec3(p.push.x * k, p.push.y * k, 0.0f);
        dist = glm::length(reach);
    }
    glm::vec3 dir;
    // A zero reach has no direction, so the chain points straight down.
    if (dist < 0.0001f) {
        dir = glm::vec3(0.0f, -1.0f, 0.0f);
        dist = 0.0001f;
    } else {
        dir = reach / dist;
    }

    const float maxR = p.l1 + p.l2 - 0.002f;
    const float minR = std::abs(p.l1 - p.l2) + 0.002f;
    // d stays 0.002 inside both the stretched and folded lengths, so the triangle never
    // degenerates, and it is at least near unless near exceeds maxR.
    const float d = std::min(std::max(dist, std::max(minR, p.near)), maxR);

    // The middle joint sits a along the reach and h off it.
    const float a = (p.l1 * p.l1 - p.l2 * p.l2 + d * d) / (2.0f * d);
    // With l1 0.3, l2 0.25 and d 0.4, a is 0.234375 and h is about 0.187; max guards against a
    // slightly negative root from rounding.
    const float h = std::sqrt(std::max(0.0f, p.l1 * p.l1 - a * a));

    // Bend direction: across the reach from the side axis, with the fallback pole blended
    // in while the reach lies close to that axis and the cross product loses its length.
    const glm::vec3 c = glm::cross(p.sideAxis, dir);
    // w is 1 while |c| is 0.25 or less and 0 from 0.7 up.
    const float w = 1.0f - MotionMath::smooth(MotionMath::clamp01((glm::length(c) - 0.25f) / 0.45f));
    glm::vec3 pole = c + p.outwardTilt + w * p.fallbackPole;
    // Removing the reach component keeps the bend perpendicular to the reach; if nothing is left,
    // +x is used.
    pole = pole - dir * glm::dot(pole, dir);
    if (glm::dot(pole, pole) < 1e-6f) {
        pole = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    glm::vec3 b = glm::normalize(pole);
    glm::vec3 middle = upper + a * dir + h * b;

    // A middle joint below the floor swings outwards about the reach axis instead.
    const float level = p.floorLevel * floor - 0.6f * (1.0f - floor);
    // At floor 1 the level is floorLevel, at floor 0 it is -0.6. The swing is 1.6 times depth over
    // h, capped at 1.2 rad, e.g. depth 0.03 with h 0.18 gives 0.267 rad.
    if (level > middle.y && h > 0.001f) {
        const float ang = std::min(1.6f * (level - middle.y) / h, 1.2f);
        glm::vec3 n = glm::cross(dir, b);
        // n is flipped to agree with outwardTilt so the joint swings outwards.
        if (glm::dot(p.outwardTilt, n) < 0.0f) {
            n = -n;
        }
        b = b * std::cos(ang) + n * std::sin(ang);
        middle = upper + a * dir + h * b;
    }
    // reached differs from target when d was clamped or the near push moved the reach.
    const glm::vec3 reached = upper + d * dir;

    ChainResult result;
    result.firstDistance = firstDistance;
    // The upper direction is measured in base's frame and kept within 2.1 rad of its rest vector;
    // the middle joint is then re-placed from that limited direction.
    const glm::vec3 local = withinReach(p.upperRest, glm::inverse(base) * (middle - upper), 2.1f);
    result.upper = base * aim(p.upperRest, local);
    result.middle = upper + p.l1 * (base * local);
    // The lower bone keeps its length l2 and points at reached from the new middle, so end can
    // miss reached after the cone limit.
    const glm::vec3 u = glm::normalize(reached - result.middle);
    result.end = result.middle + p.l2 * u;
    // The lower rotation builds on the upper one, aiming lowerRest at the lower bone's direction
    // in the upper bone's frame.
    result.lower = result.upper * aim(p.lowerRest, glm::inverse(result.upper) * (result.end - result.middle));
    return result;
}

void frontLeg(RigFrame& frame, const CatLeg& leg, float side, int scap, int hum, int rad, int paw) {
    const Lengths& len = lengths();
    const glm::vec3 piv = sided(CatBind::scapPivot, side);
    const glm::vec3 sh = sided(CatBind::shoulder, side);
    const glm::vec3 el = sided(CatBind::elbow, side);
    const glm::vec3 wr = sided(CatBind::wrist, side);
    const glm::vec3 fc = sided(CatBind::frontContact, side);
    const glm::vec3& chest = frame.pose.chest;
    const glm::quat& qC = frame.qC;

    // The blade glides forward and back with the paw and rises while the paw bears weight
    // (more still when the paw is pushed below the ground).
    const float restX = chest.x + (CatBind::frontContact.x - CatBind::chest.x);
    // Paw offset from the rest contact under the chest, in units of 0.28: 0.14 ahead gives 0.5.
    const float s = MotionMath::clamp((leg.foot.x - restX) / 0.28f, -1.4f, 1.4f);
    // lift is 1 at foot height 0, 0 from 1/14 up, and above 1 below ground.
    const float lift = std::max(0.0f, 1.0f - 14.0f * leg.foot.y);
    const glm::vec3 scapJoint = chest + qC * (piv - CatBind::chest) + qC * glm::vec3(0.03f * s, 0.022f * lift, 0.0f);
    const glm::quat qS = qC * Rz(s >= 0.0f ? s * 0.28f : s * 0.2f);
    frame.setBone(scap, scapJoint, qS, piv);

    const glm::vec3 shoulder = scapJoint + qS * (sh - piv);
    const glm::quat pawRotation = Rz(leg.pawPitch);
    // Subtracting the pitched wrist-to-contact vector puts the wrist where the paw's contact lands
    // on foot.
    const glm::vec3 off = pawRotation * (fc - wr);
    const glm::vec3 wristTarget = leg.foot - off;

    ChainParams params;
    params.l1 = len.lenHum;
    params.l2 = len.lenRad;
    params.near = 0.11f;
    params.push = glm::vec2(0.35f, -0.94f);
    params.sideAxis = qC * glm::vec3(0.0f, 0.0f, -1.0f);
    params.outwardTilt = qC * glm::vec3(0.0f, 0.0f, 0.04f * side);
    params.fallbackPole = qC * glm::vec3(-0.8f, 0.6f, 0.0f);  // back and up
    params.floorLevel = 0.07f;
    params.upperRest = el - sh;
    params.lowerRest = wr - el;
    const ChainResult chain = twoBone(params, shoulder, wristTarget, qS, frame.floor);

    frame.setBone(hum, shoulder, chain.upper, sh);
    frame.setBone(rad, chain.middle, chain.lower, el);
    // The paw keeps the pose's absolute pitch rather than following the radius.
    frame.setBone(paw, chain.end, pawRotation, wr);
    // The foot is taken from the wrist actually reached, so it can differ from leg.foot.
    frame.addFoot(frame.toModel(chain.end + off));
}

void hindLeg(RigFrame& frame, const CatLeg& leg, float side, int fem, int tib, int met, int paw) {
    const Lengths& len = lengths();
    const glm::vec3 hip = sided(CatBind::hip, side);
    const glm::vec3 kn = sided(CatBind::knee, side);
    const glm::vec3 hk = sided(CatBind::hock, side);
    const glm::vec3 ae = sided(CatBind::ankleEnd, side);
    const glm::vec3 hc = sided(CatBind::hindContact, side);
    const glm::quat& qP = frame.qP;
    const float f = frame.floor;

    const glm::vec3 hipJoint = frame.pose.pelvis + qP * (hip - CatBind::pelvis);
    const glm::quat pawRotation = Rz(leg.pawPitch);
    const glm::vec3 off = pawRotation * (hc - ae);
    const glm::vec3 ankleTarget = leg.foot - off;
    // The hock target sits off the ankle target along the rest metatarsus turned by fold.
    glm::vec3 hockTarget = ankleTarget + Rz(leg.fold) * (hk - ae);
    // The hock stays above 0.058 at full floor contact and above -0.6 at none.
    hockTarget.y = std::max(hockTarget.y, 0.058f * f - 0.6f * (1.0f - f));

    ChainParams params;
    params.l1 = len.lenFem;
    params.l2 = len.lenTib;
    params.near = 0.12f;
    params.push = glm::vec2(0.71f, -0.71f);
    params.sideAxis = qP * glm::vec3(0.0f, 0.0f, 1.0f);
    params.outwardTilt = qP * glm::vec3(0.0f, 0.0f, 0.07f * side);
    params.fallbackPole = qP * glm::vec3(0.8f, 0.6f, 0.0f);  // forward and up
    params.floorLevel = 0.08f;
    params.upperRest = kn - hip;
    params.lowerRest = hk - kn;
    const ChainResult chain = twoBone(params, hipJoint, hockTarget, qP, f);

    // Past the near distance the paw follows the hock when the hock misses its target; a
    // hock pushed away from a target right under the hip leaves the paw where it was asked.
    const glm::vec3 ankle = chain.firstDistance > 0.12f ? ankleTarget + (chain.end - hockTarget) : ankleTarget;
    // The metatarsus rotation builds on the tibia's, aiming from the reached hock to the ankle.
    const glm::quat metRotation = chain.lower * aim(ae - hk, glm::inverse(chain.lower) * (ankle - chain.end));

    frame.setBone(fem, hipJoint, chain.upper, hip);
    frame.setBone(tib, chain.middle, chain.lower, kn);
    frame.setBone(met, chain.end, metRotation, hk);
    frame.setBone(paw, ankle, pawRotation, ae);
    frame.addFoot(frame.toModel(ankle + off));
}

}  // namespace LegChain
