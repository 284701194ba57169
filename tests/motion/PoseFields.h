#pragma once

#include <string>

#include "motion/CatPose.h"

// Calls f(name, value) for every number of a pose in declaration order: positions as x, y, z;
// legs as foot x/y/z, pawPitch, fold, swing; the tail as 12 (x, y) pairs. The trace output's
// columns and the field-by-field pose comparisons of the tests both come from here.
template <class F>
void visitPoseFields(const CatPose& p, F&& f) {
    auto vec3 = [&](const std::string& name, glm::vec3 v) {
        f(name + ".x", v.x);
        f(name + ".y", v.y);
        f(name + ".z", v.z);
    };
    auto leg = [&](const std::string& name, const CatLeg& l) {
        vec3(name + ".foot", l.foot);
        f(name + ".pawPitch", l.pawPitch);
        f(name + ".fold", l.fold);
        f(name + ".swing", l.swing);
    };
    vec3("pelvis", p.pelvis);
    f("pelvisPitch", p.pelvisPitch);
    f("pelvisRoll", p.pelvisRoll);
    f("pelvisYaw", p.pelvisYaw);
    vec3("chest", p.chest);
    f("chestPitch", p.chestPitch);
    f("chestRoll", p.chestRoll);
    f("chestYaw", p.chestYaw);
    vec3("head", p.head);
    f("headPitch", p.headPitch);
    f("headYaw", p.headYaw);
    f("headRoll", p.headRoll);
    leg("lf", p.lf);
    leg("rf", p.rf);
    leg("lh", p.lh);
    leg("rh", p.rh);
    for (std::size_t i = 0; i < p.tail.size(); ++i) {
        f("tail" + std::to_string(i) + ".x", p.tail[i].x);
        f("tail" + std::to_string(i) + ".y", p.tail[i].y);
    }
    f("earL", p.earL);
    f("earR", p.earR);
    f("eyeOpen", p.eyeOpen);
    f("pupil", p.pupil);
    f("gazeX", p.gazeX);
    f("gazeY", p.gazeY);
    f("mouth", p.mouth);
    f("furPuff", p.furPuff);
    f("breath", p.breath);
    f("rootPitch", p.rootPitch);
    f("rootLift", p.rootLift);
    f("floorContact", p.floorContact);
    f("bodyRoll", p.bodyRoll);
    f("rollAxis", p.rollAxis);
    f("rollRest", p.rollRest);
}
