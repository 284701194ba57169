#pragma once

#include <optional>

namespace platform {

// Hears that the machine slept without anyone saying so: the boot-time clock runs through a
// suspend while the monotonic clock stands still, so their difference jumps by the time asleep.
// Fed once a second with CLOCK_BOOTTIME - CLOCK_MONOTONIC.
class SuspendGap {
public:
    static constexpr double minJump = 2;  // seconds; scheduling noise stays far below

    // True when the difference rose by minJump or more since the previous reading.
    bool observe(double bootMinusMonotonic);

    // The difference now, from the kernel's clocks.
    static double current();

private:
    std::optional<double> last;
};

}  // namespace platform
