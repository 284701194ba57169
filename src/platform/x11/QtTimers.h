#pragma once

#include <functional>
#include <memory>

#include "platform/Handles.h"

namespace platform::QtTimers {

// Both need a running Qt event loop on this thread. Destroying a handle inside its own
// callback stops the timer and defers the QTimer's deletion to the event loop.

// A coarse repeating timer: Qt's slack stands in for the tolerance.
std::unique_ptr<Timer> repeating(double interval, std::function<void()> callback);

// The frame links of one desktop: precise timers at the preferred rate (X11 has no display
// link to follow). While held, every link stands still, as a display link stops with its
// display; links made meanwhile start standing still. Links may outlive the group.
class FrameLinks {
public:
    FrameLinks();
    ~FrameLinks();
    FrameLinks(const FrameLinks&) = delete;
    FrameLinks& operator=(const FrameLinks&) = delete;

    std::unique_ptr<FrameLink> make(float preferred, std::function<void()> callback);
    void setHeld(bool held);
    bool held() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

// Milliseconds for a rate in frames a second, at least 1.
int periodMs(double framesPerSecond);

} // namespace platform::QtTimers
