#pragma once

#include <cstdint>

// Traits that follow from a DNA seed and never change; rebuilt wherever needed, never saved.
struct Temperament {
    double affection = 0;        // 0.15 to 1
    double liveliness = 0;       // 0.15 to 1
    double inquisitiveness = 0;  // 0.15 to 1
    double chattiness = 0;       // 0.15 to 1
    bool napsUpHigh = false;
    bool likesMusic = false;

    explicit Temperament(std::uint32_t seed);
    Temperament() = default;

    bool operator==(const Temperament&) const = default;
};
