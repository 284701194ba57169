#pragma once

#include <cstdint>

// SplitMix64: the generator behind every draw that must repeat across runs and machines.
struct SeededRNG {
    std::uint64_t state;

    explicit SeededRNG(std::uint64_t seed) : state(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

    std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    bool operator==(const SeededRNG&) const = default;
};
