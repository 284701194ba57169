#pragma once

#include "platform/ImageRef.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Hands jobs to the render thread; closed for good when the renderer shuts down, after which
// post() refuses. Shared with the channels, which may outlive the renderer.
class LivePoster {
public:
    using Post = std::function<bool(std::function<void()>)>;
    explicit LivePoster(Post post) : post_(std::move(post)) {}
    bool post(std::function<void()> job);
    void close();

private:
    std::mutex mutex_;
    Post post_;
};

// The single-entry mailbox between one cat's slot on the main thread and its job on the render
// thread. The main thread moves it from idle (or done) to running when it posts a job; the render
// thread only ever writes the result and moves it to done. A slot destroyed while its job runs
// leaves the channel orphaned: the job finishes into it and the result is dropped with it.
class LiveChannel {
public:
    enum class State { idle, running, done };
    struct Result {
        ImageRef image;
        double gpuMilliseconds = 0.0;
        double cpuSeconds = 0.0;  // process CPU time, all threads, over the job
        bool ok = false;
    };

    explicit LiveChannel(std::weak_ptr<LivePoster> poster) : poster_(std::move(poster)) {}
    // Hands the surface to the render thread to be dropped there.
    ~LiveChannel();
    LiveChannel(const LiveChannel&) = delete;
    LiveChannel& operator=(const LiveChannel&) = delete;

    State state() const;

    // Main thread.
    void begin();                   // to running; a result not taken is dropped
    void abandon();                 // running back to idle: the job was never queued
    std::optional<Result> take();   // the result once done, and back to idle; none otherwise
    // Waits until done, then take(); none when the job still runs after `limit`.
    std::optional<Result> waitFor(std::chrono::steady_clock::duration limit);
    void waitIdle();                // waits until no job runs

    // Render thread.
    void finish(Result result);

    // Whatever the backend keeps for this slot between jobs (targets, buffers). Touched only on
    // the render thread, and dropped there.
    std::shared_ptr<void> surface;

    // Main thread: after a first image that failed or did not come in time, no call waits for
    // one before this; the slot goes on asking without blocking the frame loop.
    std::chrono::steady_clock::time_point firstWaitAfter{};

private:
    std::weak_ptr<LivePoster> poster_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::idle;
    Result result_;
};
