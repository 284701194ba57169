#pragma once

#include "motion/CatSkeleton.h"
#include "platform/Geometry.h"
#include "render/gpu/CatDrawRequest.h"
#include "render/gpu/LiveBackend.h"
#include "render/gpu/LiveChannel.h"
#include "render/gpu/LiveProfile.h"
#include "render/gpu/LiveStatistics.h"
#include "render/gpu/CatRenderSlot.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The main-thread half of live rendering. Each call collects the slot's finished job, if any,
// and publishes its image; then, unless a job still runs or the profile says it is too soon, it
// posts the next job to the render thread. Only a slot's first image is waited for, at most
// `Hooks::firstImageLimit`; after a wait that brings no image, the slot is not waited for again
// for `kFirstImageRetry`, so a driver that never finishes costs one stall per 5 s, not one a frame.
class LiveRenderer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Process CPU time in seconds, all threads.
    using CpuClock = std::function<double()>;

    struct Hooks {
        Clock clock;          // steady_clock by default
        CpuClock cpuClock;    // getrusage(RUSAGE_SELF) by default
        // Called first by every call: makes the renderer ready once and says whether it is.
        // Without it the renderer counts as ready.
        std::function<bool()> prepare;
        // The longest wait for a slot's first image: only for a driver call that hangs, since the
        // backend gives up on a fence after a second; a first image on a loaded machine can take
        // several seconds, and is then still worth the one wait.
        std::chrono::steady_clock::duration firstImageLimit = std::chrono::seconds(30);
    };

    static constexpr std::chrono::seconds kFirstImageRetry{5};

    LiveRenderer(std::shared_ptr<LiveBackend> backend, LivePoster::Post post, LiveProfile profile);
    LiveRenderer(std::shared_ptr<LiveBackend> backend, LivePoster::Post post, LiveProfile profile, Hooks hooks);
    // Refuses further jobs; jobs already queued still finish into their channels.
    ~LiveRenderer();
    LiveRenderer(const LiveRenderer&) = delete;
    LiveRenderer& operator=(const LiveRenderer&) = delete;

    void renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin, CatRenderSlot& slot);
    // Refuses further jobs for good.
    void close();

    LiveStatistics statistics() const;
    void resetStatistics();
    // Zeroes the counts and worst times; the smoothed times go on from where they are.
    void resetCounters();
    const LiveProfile& profile() const { return profile_; }
    void setProfile(LiveProfile profile) { profile_ = std::move(profile); }

    // Waits until the slot's job, if any, has finished (tests and benchmarks).
    static void waitIdle(const CatRenderSlot& slot);

    static double processCpuSeconds();

private:
    std::chrono::steady_clock::time_point now() const;
    void post(const CatDrawRequest& request, const CatSkeleton& skeleton, CatRenderSlot& slot);
    // Takes the cost of a finished job into the cap; publishes its image when there is one.
    void collect(const LiveChannel::Result& result, CatRenderSlot& slot, bool counted);
    void finishCall(std::chrono::steady_clock::time_point start, bool hadImage);

    std::shared_ptr<LiveBackend> backend_;
    std::shared_ptr<LivePoster> poster_;
    LiveProfile profile_;
    Hooks hooks_;

    mutable std::mutex statsMutex_;
    LiveStatistics stats_;

    // When the last job was posted, and the earliest time the next may be.
    std::chrono::steady_clock::time_point lastPost_{};
    std::chrono::steady_clock::time_point nextPost_{};
};
