#pragma once

// Keeps a need within 0 to 1. NaN becomes 0 (std::clamp would pass it through), so a NaN
// can never reach the save file.
constexpr double clamp01(double x) {
    if (!(x > 0)) return 0;
    return x < 1 ? x : 1;
}
