#pragma once

#include <optional>

#include "platform/DesktopFacts.h"

namespace platform {

// Desktop life-cycle events. Delivered on the main thread from the event loop (or from
// Platform::pump()); a listener may drop its own or another subscription while handling one.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void screensChanged() {}       // layout, scale or usable areas changed; once per burst
    virtual void screensSlept() {}
    virtual void screensWoke() {}
    virtual void systemWoke() {}
    virtual void activeSpaceChanged() {}   // the user switched virtual desktops
    virtual void frontAppChanged(const std::optional<FrontApp>&) {}
    virtual void audioOutputChanged() {}   // the default sound output became another device
};

} // namespace platform
