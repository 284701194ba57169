/*
 * Keeps one generator for the process, built on first use from two std::random_device draws. The
 * first draw fills the high half and the second fills the low half of the seed. A scoped override
 * swaps in a fixed state and puts the saved copy back when it is destroyed.
 */
#include "model/SystemRandom.h"

#include <random>

SeededRNG& systemRandom() {
    static SeededRNG generator = [] {
        std::random_device device;
        const std::uint64_t high = device();
        const std::uint64_t low = device();
        return SeededRNG((high << 32) | (low & 0xFFFFFFFFull));
    }();
    return generator;
}

SystemRandomOverride::SystemRandomOverride(std::uint64_t state) : saved(systemRandom()) {
    systemRandom() = SeededRNG(state);
}

SystemRandomOverride::~SystemRandomOverride() { systemRandom() = saved; }
