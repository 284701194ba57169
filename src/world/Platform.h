#pragma once

#include "world/SurfaceRef.h"

// One walkable horizontal span on a window top (not to be confused with platform::Platform,
// the desktop seam).
struct Platform {
    double y = 0;   // height of the walkable line, global points
    double x0 = 0;  // left end, x0 < x1
    double x1 = 0;
    SurfaceRef ref;

    bool operator==(const Platform&) const = default;
};
