#pragma once

#include <algorithm>
#include <cmath>

class QSlider;

// How the pages' sliders map their positions 0 to `steps` onto a range of values, and the
// slider they share.
namespace SliderScale {

// Fine enough that a drag looks continuous.
inline constexpr int steps = 1000;
// The keys move by a share of the range a user can tell apart: an arrow a hundredth, Page Up
// and Down a tenth. The wheel moves as Qt moves any slider, by the desktop's scroll lines
// (three by default) of single steps a notch.
inline constexpr int singleStep = steps / 100;
inline constexpr int pageStep = steps / 10;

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

// A horizontal slider over 0 to `steps` with those key steps, which takes the wheel only while
// it has the focus (WheelGuard) and so shows the focus however it got it.
QSlider* make();

}  // namespace SliderScale
