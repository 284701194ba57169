#pragma once

#include <algorithm>
#include <cmath>

// x kept within lo and hi; a NaN or an infinity becomes `otherwise`. For numbers read from
// a save file that a hand edit may have set to anything.
inline double clampFinite(double x, double lo, double hi, double otherwise) {
    if (!std::isfinite(x)) return otherwise;
    return std::min(std::max(x, lo), hi);
}
