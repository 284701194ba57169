#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Handles.h"

namespace platform {

// A manual media clock with repeating timers and frame links. Nothing runs until advance();
// then due callbacks fire in time order, equal times in creation order. Callbacks may create
// and destroy handles, their own included. Handles outlive the scheduler safely.
class SimScheduler {
public:
    struct LinkRange {
        float min = 0;
        float max = 0;
        float preferred = 0;
    };

    explicit SimScheduler(double start);
    ~SimScheduler();
    SimScheduler(const SimScheduler&) = delete;
    SimScheduler& operator=(const SimScheduler&) = delete;

    double time() const;

    std::unique_ptr<Timer> repeating(double interval, std::function<void()> callback);
    std::unique_ptr<FrameLink> frameLink(float min, float max, float preferred,
                                         std::function<void()> callback);

    // Moves the clock forward by `seconds` in steps of at most `step`; at the end of each step
    // every callback due by then runs, reading the step's end time. A callback that is late by
    // more than its interval runs again until it has caught up.
    void advance(double seconds, double step);

    // Silent links keep their cadence but do not call back (a display that stopped delivering).
    void setLinksSilent(bool silent);

    std::size_t timerCount() const;
    std::vector<LinkRange> linkRanges() const;  // live links in creation order
    std::size_t linksMade() const;              // every link made so far, gone ones too

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace platform
