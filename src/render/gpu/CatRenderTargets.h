#pragma once

#include <cstdint>
#include <functional>

// One set of render targets for a square canvas of `size` pixels: a 4x multisampled colour and
// depth pair at twice that side, resolved into level 0 of a two-level colour texture whose
// level 1 is the image. At a `scale` of 1 (the software profile's live images) the pair has the
// canvas's own side and the texture one level, which is the image. The GL names belong to the renderer's thread; when the last owner lets go
// on another thread, `release` hands them back to be deleted there.
struct CatRenderTargets {
    int size = 0;
    int scale = 2;                 // target side over canvas side: 2, or 1
    std::uint32_t samples = 0;     // renderbuffer, RGBA8, 4 samples
    std::uint32_t depth = 0;       // renderbuffer, DEPTH_COMPONENT32F, 4 samples
    std::uint32_t color = 0;       // texture, RGBA8, levels 0 and 1 (level 0 only at scale 1)
    std::uint32_t drawFbo = 0;     // samples + depth
    std::uint32_t resolveFbo = 0;  // color level 0
    std::uint32_t readFbo = 0;     // color level 1 (level 0 at scale 1)
    std::function<void(const CatRenderTargets&)> release;

    CatRenderTargets() = default;
    CatRenderTargets(const CatRenderTargets&) = delete;
    CatRenderTargets& operator=(const CatRenderTargets&) = delete;
    ~CatRenderTargets() {
        if (release) release(*this);
    }
};
