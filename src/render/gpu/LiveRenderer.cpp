/*
 * Drives live drawing for each slot once a frame. renderLive collects a finished result, applies
 * the profile's rate cap, and posts a new job whose copied request and skeleton travel in a lambda
 * to the render thread. Only a slot's first image blocks, through the channel. collect turns each
 * job's cost into the earliest next post time, and every path ends in finishCall, which updates
 * the smoothed and worst call times under statsMutex_.
 */
#include "render/gpu/LiveRenderer.h"

#include <sys/resource.h>

#include <algorithm>
#include <exception>

namespace {

// Weight of exponential smoothing: with an average of 10 ms and a sample of 20 ms, the average
// becomes 11 ms.
constexpr double kSmoothing = 0.1;
// The cat actor asks on its own clock at the profile's rate, on ticks that may come a few
// milliseconds early by this clock: without the slack every other request would be held back.
constexpr double kCapSlack = 0.01;

// For example, 2 s and 500000 µs give 2.5 seconds.
double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Finishes the channel as failed if the job is dropped without running (the render thread
// ended first), so that nobody waits on it for ever.
struct FinishGuard {
    std::shared_ptr<LiveChannel> channel;
    bool finished = false;
    ~FinishGuard() {
        // Finishing as failed moves the channel to done, so waitIdle() and waitFor() return.
        if (!finished && channel) channel->finish(LiveChannel::Result{});
    }
};

}  // namespace

LiveRenderer::LiveRenderer(std::shared_ptr<LiveBackend> backend, LivePoster::Post post, LiveProfile profile)
    : LiveRenderer(std::move(backend), std::move(post), std::move(profile), Hooks{}) {}

LiveRenderer::LiveRenderer(std::shared_ptr<LiveBackend> backend, LivePoster::Post post, LiveProfile profile,
                           Hooks hooks)
    : backend_(std::move(backend)),
      poster_(std::make_shared<LivePoster>(std::move(post))),
      profile_(std::move(profile)),
      hooks_(std::move(hooks)) {
    if (!hooks_.clock) hooks_.clock = [] { return std::chrono::steady_clock::now(); };
    if (!hooks_.cpuClock) hooks_.cpuClock = processCpuSeconds;
}

LiveRenderer::~LiveRenderer() { close(); }

void LiveRenderer::close() { poster_->close(); }

double LiveRenderer::processCpuSeconds() {
    rusage usage{};
    // A failed call yields 0; collect clamps any negative difference this produces.
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::chrono::steady_clock::time_point LiveRenderer::now() const { return hooks_.clock(); }

void LiveRenderer::waitIdle(const CatRenderSlot& slot) {
    if (slot.channel) slot.channel->waitIdle();
}

LiveStatistics LiveRenderer::statistics() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
}

void LiveRenderer::resetStatistics() {
    std::lock_guard lock(statsMutex_);
    stats_ = LiveStatistics{};
}

void LiveRenderer::resetCounters() {
    std::lock_guard lock(statsMutex_);
    LiveStatistics kept;
    kept.frameMilliseconds = stats_.frameMilliseconds;
    kept.gpuMilliseconds = stats_.gpuMilliseconds;
    stats_ = kept;
}

void LiveRenderer::renderLive(const CatDrawRequest& request, const CatSkeleton& skeleton, Point frameOrigin,
                              CatRenderSlot& slot) {
    const auto start = now();
    // Taken before collecting, so the call that publishes a slot's first image does not count
    // towards worstCallMilliseconds.
    const bool hadImage = slot.image != nullptr;
    if (hooks_.prepare && !hooks_.prepare()) {
        finishCall(start, hadImage);  // no device, or the shaders failed: nothing is drawn
        return;
    }
    if (!slot.channel) slot.channel = std::make_shared<LiveChannel>(poster_);
    LiveChannel& channel = *slot.channel;

    // Collect the job posted by an earlier call.
    if (channel.state() == LiveChannel::State::running) {
        {
            std::lock_guard lock(statsMutex_);
            // No new job is posted while one runs; its request is dropped, not queued.
            ++stats_.skipped;
        }
        finishCall(start, hadImage);
        return;
    }
    // Counted, unlike the first-image wait below, so published counts only images after a slot's
    // first.
    if (std::optional<LiveChannel::Result> done = channel.take()) collect(*done, slot, true);

    // After collecting, so that a finished image is never held back by the limit.
    if (slot.image && profile_.caps() && start < nextPost_) {
        {
            std::lock_guard lock(statsMutex_);
            ++stats_.capped;
        }
        finishCall(start, hadImage);
        return;
    }

    post(request, skeleton, slot);
    slot.pending = CatRenderSlot::Pending{skeleton, frameOrigin, request.origin};
    // The channel is idle here only when the poster refused the job and post() abandoned it.
    if (slot.image || channel.state() == LiveChannel::State::idle) {
        finishCall(start, hadImage);
        return;
    }

    // The slot's first image: the only wait, and none while an earlier one has just failed.
    if (start < channel.firstWaitAfter) {
        finishCall(start, hadImage);
        return;
    }
    // A timeout yields none; an abandoned job yields an empty result, which still updates the cap
    // in collect.
    if (std::optional<LiveChannel::Result> done = channel.waitFor(hooks_.firstImageLimit))
        collect(*done, slot, false);
    const bool missed = !slot.image;
    // After a miss, calls within the next five seconds skip the wait and return at once.
    if (missed) channel.firstWaitAfter = start + kFirstImageRetry;
    {
        std::lock_guard lock(statsMutex_);
        ++stats_.firstImageWaits;
        if (missed) ++stats_.firstImageMisses;
    }
    finishCall(start, hadImage);
}

void LiveRenderer::post(const CatDrawRequest& request, const CatSkeleton& skeleton, CatRenderSlot& slot) {
    LiveJob job;
    job.request = request;
    job.request.shells = profile_.shellsFor(request.shells);
    job.skeleton = skeleton;
    job.supersampling = profile_.supersampling;
    job.skinning = profile_.skinning;

    std::shared_ptr<LiveChannel> channel = slot.channel;
    // begin() must come before the post: a job that finished first would otherwise have its done
    // state and result overwritten by begin().
    channel->begin();
    auto guard = std::make_shared<FinishGuard>();
    guard->channel = channel;
    const bool queued = poster_->post(
        [backend = backend_, guard, job = std::move(job), cpuClock = hooks_.cpuClock]() mutable {
            LiveChannel& mailbox = *guard->channel;
            LiveChannel::Result result;
            const double cpuBefore = cpuClock();
            try {
                // An exception becomes a failed result, so the channel is still finished and the
                // slot never stays running.
                result = backend->render(job, mailbox.surface);
            } catch (const std::exception&) {
                result = LiveChannel::Result{};
            }
            // Process-wide CPU time over the job, so work on other threads in that interval is
            // counted too.
            result.cpuSeconds = cpuClock() - cpuBefore;
            // Set before finish() so the guard does not finish the channel a second time when the
            // lambda is destroyed.
            guard->finished = true;
            mailbox.finish(std::move(result));
        });
    if (!queued) {
        // The refused lambda is destroyed with the guard; without this flag the guard would move
        // the channel to done with an empty result instead of letting abandon() return it to idle.
        guard->finished = true;
        channel->abandon();
        return;
    }
    // Set only for a queued job; nextPost_ is measured from this time.
    lastPost_ = now();
}

void LiveRenderer::collect(const LiveChannel::Result& result, CatRenderSlot& slot, bool counted) {
    if (profile_.caps()) {
        double interval = profile_.ceiling > 0.0 ? 1.0 / profile_.ceiling : 0.0;
        if (profile_.budget > 0.0) interval = std::max(interval, std::max(result.cpuSeconds, 0.0) / profile_.budget);
        interval = std::max(0.0, interval - kCapSlack);
        nextPost_ = lastPost_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(interval));
    }
    // A failed job still sets the cap above, so a failure does not bring on an immediate retry.
    if (!result.ok || !result.image) return;  // dropped; the slot keeps its image
    slot.publish(result.image);
    if (!counted) return;
    std::lock_guard lock(statsMutex_);
    ++stats_.published;
    const double g = result.gpuMilliseconds;
    stats_.gpuMilliseconds += (g - stats_.gpuMilliseconds) * kSmoothing;
    stats_.worstGPUMilliseconds = std::max(stats_.worstGPUMilliseconds, g);
}

void LiveRenderer::finishCall(std::chrono::steady_clock::time_point start, bool hadImage) {
    const double elapsed = std::chrono::duration<double, std::milli>(now() - start).count();
    std::lock_guard lock(statsMutex_);
    stats_.frameMilliseconds += (elapsed - stats_.frameMilliseconds) * kSmoothing;
    if (hadImage) stats_.worstCallMilliseconds = std::max(stats_.worstCallMilliseconds, elapsed);
}
