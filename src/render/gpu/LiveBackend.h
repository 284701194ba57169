#pragma once

#include "motion/CatSkeleton.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/CatShaders.h"
#include "render/gpu/LiveChannel.h"

#include <memory>

// One live image to draw: plain copies, so the job owns everything it reads.
struct LiveJob {
    CatDrawRequest request;  // shells already within the profile
    CatSkeleton skeleton;
    int supersampling = 2;
    CatSkinning skinning = CatSkinning::shader;

    int size() const { return request.size; }
};

// The drawing of one live job, run on the render thread. `surface` is the slot's own state
// (targets, buffers), kept between its jobs; the backend makes or remakes it as it needs.
class LiveBackend {
public:
    virtual ~LiveBackend() = default;
    virtual LiveChannel::Result render(const LiveJob& job, std::shared_ptr<void>& surface) = 0;
};
