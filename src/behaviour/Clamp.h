#pragma once

#include <algorithm>

// x kept within lo and hi. Unlike std::clamp it is defined when lo > hi (bounds narrower
// than the margins taken off them): the answer is then hi.
constexpr double clampBetween(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }
