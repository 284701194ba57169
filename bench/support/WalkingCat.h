#pragma once

#include "model/CatCoats.h"
#include "motion/CatAnimator.h"
#include "motion/CatRig.h"
#include "render/gpu/CatDrawRequest.h"

// A cat walking in place for the live renderer's benchmarks: the gait clip at speed 1, drawn
// on a canvas of `size` pixels as an adult on the desktop is, ticked at 60 a second.
class WalkingCat {
public:
    explicit WalkingCat(int size) {
        inputs_.requestedClip = CatClip::gait;
        inputs_.speed = 1.0f;
        inputs_.moving = true;
        request.coat = CatCoats::all().front().coat;
        request.size = size;
        request.pixelsPerUnit = static_cast<float>(size) / 3.1f;
        request.origin = {0.5f, 0.17f};
        request.shadow = 1.0f;
        request.shells = size >= 550 ? 18 : 13;
    }

    // The next 60th of a second: `request` posed for it, and its solved skeleton.
    CatSkeleton step() {
        animator_.update(1.0f / 60.0f, inputs_);
        request.pose = animator_.pose;
        request.yaw = animator_.yaw;
        request.time += 1.0f / 60.0f;
        return CatRig::solve(request.pose, request.yaw, 0.0f, request.build);
    }

    CatDrawRequest request;

private:
    CatAnimator animator_{11};
    CatInputs inputs_;
};
