#pragma once

namespace platform {

// RAII handles for things the desktop drives. Destroying one stops it; that is allowed from
// inside its own callback (the frame loop replaces its driver from inside a tick), and after
// the platform that made it is gone.

class Timer {
public:
    virtual ~Timer() = default;
};

// A frame driver: calls back at the preferred rate within [min, max] frames a second.
class FrameLink {
public:
    virtual ~FrameLink() = default;
    virtual void setRange(float min, float max, float preferred) = 0;
};

class Subscription {
public:
    virtual ~Subscription() = default;
};

} // namespace platform
