#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

// The jobs a stand-in renderer was posted, held until the test lets them run, as a slow
// renderer's would finish.
class HeldJobs {
public:
    void hold(std::function<void()> job) { jobs_.push_back(std::move(job)); }

    // Runs the oldest `count` jobs held (all by default), each on the calling thread.
    void finish(std::size_t count = SIZE_MAX) {
        for (; count > 0 && !jobs_.empty(); --count) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
    }

    std::size_t size() const { return jobs_.size(); }
    bool empty() const { return jobs_.empty(); }
    // Drops the jobs unrun.
    void clear() { jobs_.clear(); }

private:
    std::deque<std::function<void()>> jobs_;
};
