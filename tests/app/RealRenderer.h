#pragma once

#include <memory>

#include "render/gpu/GpuCatRenderer.h"

// The GPU renderer (Mesa's llvmpipe without a GPU) in the shared renderer's place for one test:
// shut down and replaced by what it stood in for at the end.
class RealRenderer {
public:
    RealRenderer() {
        auto gpu = std::make_unique<GpuCatRenderer>();
        real_ = gpu.get();
        replaced_ = CatRenderer::install(std::move(gpu));
    }
    ~RealRenderer() {
        real_->shutdown();
        CatRenderer::install(std::move(replaced_));
    }
    RealRenderer(const RealRenderer&) = delete;
    RealRenderer& operator=(const RealRenderer&) = delete;

    // Whether there is an OpenGL context to draw with.
    bool ready() const { return real_->hasDevice(); }

private:
    GpuCatRenderer* real_;
    std::unique_ptr<CatRenderer> replaced_;
};
