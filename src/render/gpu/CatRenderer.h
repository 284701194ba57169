#pragma once

#include "motion/CatSkeleton.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/CatRenderSlot.h"
#include "render/gpu/CatRenderTargets.h"
#include "render/gpu/LiveStatistics.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The one renderer of the cat's image, reached through shared(). GpuCatRenderer draws with
// OpenGL on a thread of its own; without a GPU it draws nothing and the world runs on. Tests
// install stand-ins.
class CatRenderer {
public:
    using Targets = std::shared_ptr<CatRenderTargets>;

    virtual ~CatRenderer() = default;

    // The shared renderer, made on first use: a GpuCatRenderer, shut down at exit.
    static CatRenderer& shared();
    // Puts `renderer` in the shared one's place and hands back the one it replaces (none if
    // the default was never made). Tests install their own.
    static std::unique_ptr<CatRenderer> install(std::unique_ptr<CatRenderer> renderer);

    // Makes the shaders and the cat's mesh once; later calls do nothing. Never fails: without a
    // GPU, or when the shaders fail, nothing is drawn.
    virtual void prepare() {}
    // The same without waiting for it, where the renderer works on a thread of its own: a caller
    // that only wants the mesh ready by the time the cat is first drawn goes on meanwhile.
    virtual void startPreparing() { prepare(); }
    // Between startPreparing() and the end of that preparation, whether it succeeded or not.
    virtual bool preparing() const { return false; }
    virtual bool isReady() const { return false; }

    // The largest canvas side any image may have (0 without a GPU).
    virtual int maxCanvas() const { return 0; }

    // New targets for a canvas of `size` pixels, or none (no GPU, size out of 1...maxCanvas(),
    // or the driver refuses).
    virtual Targets makeTargets(int /*size*/) { return nullptr; }
    // The same from a cache of at most 10 sizes.
    virtual Targets targetsFor(int /*size*/) { return nullptr; }

    // Draws one image into `targets` (made for the request's size) and reads it back as a
    // premultiplied bitmap, top row first; waits for the result. Without a skeleton the request's
    // pose is solved. None when anything fails.
    virtual ImageRef renderNow(const CatDrawRequest& /*request*/, const std::optional<CatSkeleton>& /*skeleton*/,
                               const Targets& /*targets*/) {
        return nullptr;
    }

    // Runs `job` on the thread that draws, without waiting for it: a job there draws through the
    // blocking calls above without blocking anyone else. False once the renderer has stopped
    // (the job is dropped unrun). A renderer without a thread of its own runs it at once.
    virtual bool post(std::function<void()> job) {
        job();
        return true;
    }

    // One live image of the cat for `slot`, shown with its bottom-left at `frameOrigin`. Never
    // waits, except for a slot's first image: a finished image is published into the slot on
    // the next call, with the frame origin it was asked for and the slot's generation + 1.
    virtual void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                            CatRenderSlot& slot) = 0;

    // The live images' profile and timing as text lines for the developer tools; empty when
    // the renderer keeps none.
    virtual std::string liveReport() const { return {}; }
    // The live images' counters and times; zeros when the renderer keeps none.
    virtual LiveStatistics liveStatistics() const { return {}; }
    // Zeroes the live counts and worst times, keeping the smoothed times.
    virtual void resetLiveCounters() {}
    // Live images started per second at most on this machine (a software rasteriser's ceiling);
    // 0 when there is none, as on a GPU.
    virtual double liveCeiling() const { return 0.0; }

    // Lets go of the GPU for good: the program calls it once the world has stopped.
    virtual void shutdown() {}
};
