/*
 * Keeps a three-state mailbox (idle, running, done) under one mutex, with a condition variable
 * that wakes waiters whenever a job finishes or is abandoned. The main thread calls begin() before
 * posting a job and abandon() if the post is refused, then collects the result with take() or
 * waitFor(). The render thread only calls finish(). LivePoster guards the posting function with
 * its own mutex so that close() and post() never race.
 */
#include "render/gpu/LiveChannel.h"

bool LivePoster::post(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    // After close() post_ is null and this returns false; the job, taken by value, is then
    // destroyed on the caller's thread without running.
    return post_ && post_(std::move(job));
}

void LivePoster::close() {
    std::lock_guard lock(mutex_);
    post_ = nullptr;
}

LiveChannel::~LiveChannel() {
    if (!surface) return;
    // Backend state may hold GL names: its last owner should be the render thread. If the
    // renderer is gone, the surface's own release (the graveyard) decides what happens.
    if (const std::shared_ptr<LivePoster> poster = poster_.lock()) {
        // The channel gives up its reference, so the surface is released wherever the posted job
        // is run or destroyed; when the poster is closed, that happens at once on this thread.
        std::shared_ptr<void> dropped = std::move(surface);
        poster->post([dropped = std::move(dropped)]() mutable { dropped.reset(); });
    }
}

LiveChannel::State LiveChannel::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void LiveChannel::begin() {
    std::lock_guard lock(mutex_);
    state_ = State::running;
    result_ = Result{};
}

void LiveChannel::abandon() {
    std::lock_guard lock(mutex_);
    // A done result is left in place; only a job that never started goes back to idle.
    if (state_ == State::running) state_ = State::idle;
    changed_.notify_all();
}

std::optional<LiveChannel::Result> LiveChannel::take() {
    std::lock_guard lock(mutex_);
    if (state_ != State::done) return std::nullopt;
    state_ = State::idle;
    return std::move(result_);
}

std::optional<LiveChannel::Result> LiveChannel::waitFor(std::chrono::steady_clock::duration limit) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, limit, [this] { return state_ != State::running; })) return std::nullopt;
    // An empty, not-ok Result (as opposed to none) tells the caller the wait ended because the job
    // was abandoned, not because it ran out of time.
    if (state_ != State::done) return Result{};
    state_ = State::idle;
    return std::move(result_);
}

void LiveChannel::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::running; });
}

void LiveChannel::finish(Result result) {
    std::lock_guard lock(mutex_);
    result_ = std::move(result);
    state_ = State::done;
    changed_.notify_all();
}
