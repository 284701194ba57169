#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

// One thread that runs jobs in the order they were posted. The renderer keeps all of its GL
// work on it: Mesa's software rasteriser draws inside the GL calls of the calling thread, and
// that must never be the frame loop's.
//
// post() never waits, so a live frame can be handed over from the frame loop; call() waits for
// its own job's result. No exception leaves a job: call() reports it as no result, post() drops it.
class RenderThread {
public:
    // `beforeEachJob` runs on the thread before every job (the renderer deletes GL names queued
    // from other threads there).
    explicit RenderThread(std::function<void()> beforeEachJob = {});
    // Stops and joins (see stop()).
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Queues a job; false once the thread is stopping.
    bool post(std::function<void()> job);

    // Runs `job` on the thread and waits for its result; none when the thread has stopped or the
    // job threw. Called on the thread itself, it runs the job at once instead of deadlocking.
    template <typename F>
    auto call(F job) -> std::optional<std::invoke_result_t<F&>>;

    // Runs the jobs already queued, then `last`, then ends the thread and joins it. Later posts are
    // refused. Safe to call more than once and from the destructor.
    void stop(std::function<void()> last = {});

    bool onThread() const { return std::this_thread::get_id() == id_; }

private:
    void run();
    void runGuarded(const std::function<void()>& job);

    std::function<void()> beforeEachJob_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
    std::thread::id id_;
};

template <typename F>
auto RenderThread::call(F job) -> std::optional<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    static_assert(!std::is_void_v<R>, "call() needs a job with a result");
    if (onThread()) {
        try {
            return std::optional<R>(job());
        } catch (...) {
            return std::nullopt;
        }
    }
    auto promise = std::make_shared<std::promise<std::optional<R>>>();
    std::future<std::optional<R>> result = promise->get_future();
    const bool queued = post([promise, job = std::move(job)]() mutable {
        try {
            promise->set_value(std::optional<R>(job()));
        } catch (...) {
            promise->set_value(std::nullopt);
        }
    });
    if (!queued) return std::nullopt;
    try {
        return result.get();
    } catch (const std::future_error&) {
        // The job was dropped without running (the thread ended first).
        return std::nullopt;
    }
}
