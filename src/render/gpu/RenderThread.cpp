#include "render/gpu/RenderThread.h"

RenderThread::RenderThread(std::function<void()> beforeEachJob) : beforeEachJob_(std::move(beforeEachJob)) {
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    thread_ = std::thread([this, &started] {
        id_ = std::this_thread::get_id();
        started.set_value();
        run();
    });
    // id_ must be set before any caller asks onThread().
    ready.wait();
}

RenderThread::~RenderThread() { stop(); }

bool RenderThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void RenderThread::stop(std::function<void()> last) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            if (last) jobs_.push_back(std::move(last));
            stopping_ = true;
        }
    }
    wake_.notify_one();
    if (thread_.joinable() && !onThread()) thread_.join();
}

void RenderThread::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and everything queued has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (beforeEachJob_) runGuarded(beforeEachJob_);
        runGuarded(job);
    }
}

void RenderThread::runGuarded(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        // A job that throws has failed; its caller, if any, learns it through its own promise.
    }
}
