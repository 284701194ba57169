#pragma once

#include <algorithm>
#include <cmath>

// How the pages' sliders map their positions 0 to `steps` onto a range of values.
namespace SliderScale {

inline constexpr int steps = 1000;

// A value beyond the range shows at its end; one that is no number at the low end.
inline int positionOf(double value, double low, double high) {
    if (std::isnan(value)) return 0;
    const double share = (std::clamp(value, low, high) - low) / (high - low);
    return static_cast<int>(std::lround(share * steps));
}

// Exact at both ends: low + (high - low) * 1 can land a hair beyond high.
inline double valueAt(int position, double low, double high) {
    return std::lerp(low, high, static_cast<double>(position) / steps);
}

}  // namespace SliderScale
