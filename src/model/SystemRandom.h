#pragma once

#include <cstdint>

#include "model/SeededRNG.h"

// The process-wide generator for draws that need not repeat across runs. Seeded once from
// std::random_device and drawn by the same rules as any SeededRNG. Main thread only.
SeededRNG& systemRandom();

// Tests fix the system generator's state for a scope; the old state comes back afterwards.
class SystemRandomOverride {
public:
    explicit SystemRandomOverride(std::uint64_t state);
    ~SystemRandomOverride();
    SystemRandomOverride(const SystemRandomOverride&) = delete;
    SystemRandomOverride& operator=(const SystemRandomOverride&) = delete;

private:
    SeededRNG saved;
};
