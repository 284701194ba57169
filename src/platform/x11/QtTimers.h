#pragma once

#include <functional>
#include <memory>

#include "platform/Handles.h"

namespace platform::QtTimers {

// Both need a running Qt event loop on this thread. Destroying a handle inside its own
// callback stops the timer and defers the QTimer's deletion to the event loop.

// A coarse repeating timer: Qt's slack stands in for the tolerance.
std::unique_ptr<Timer> repeating(double interval, std::function<void()> callback);

// A precise timer at the preferred rate; X11 has no display link to follow.
std::unique_ptr<FrameLink> frameLink(float preferred, std::function<void()> callback);

// Milliseconds for a rate in frames a second, at least 1.
int periodMs(double framesPerSecond);

} // namespace platform::QtTimers
