#pragma once

#include "render/gpu/LiveBackend.h"

class GpuCatRenderer;

// Live jobs drawn with OpenGL on the renderer's thread: the slot's own targets, the read into
// a pixel-pack buffer behind a fence, and the GPU time from two timestamp queries.
class LiveGlBackend final : public LiveBackend {
public:
    explicit LiveGlBackend(GpuCatRenderer& renderer) : renderer_(renderer) {}
    LiveChannel::Result render(const LiveJob& job, std::shared_ptr<void>& surface) override;

private:
    GpuCatRenderer& renderer_;
};
