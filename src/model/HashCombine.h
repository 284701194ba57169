#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

// Hashing helpers for value records: stable within one process, which is all the caches
// that use them need.
namespace HashCombine {

inline void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

// -0.0 and 0.0 compare equal, so they must hash equal.
inline std::size_t ofDouble(double x) {
    if (x == 0) x = 0;
    return std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(x));
}

}  // namespace HashCombine
