#include "platform/x11/SuspendGap.h"

#include <time.h>

namespace platform {

bool SuspendGap::observe(double difference) {
    const bool woke = last && difference - *last >= minJump;
    last = difference;
    return woke;
}

double SuspendGap::current() {
    timespec boot{}, mono{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    return static_cast<double>(boot.tv_sec - mono.tv_sec) + static_cast<double>(boot.tv_nsec - mono.tv_nsec) * 1e-9;
}

}  // namespace platform
