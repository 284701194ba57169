#include "render/gpu/LiveProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Chosen by measurement on llvmpipe (2 to 8 x86-64 cores): about 40 ms of CPU per shell at a
// 320 px canvas, so 6 shells at 1x keep an adult image near a quarter of a CPU-second.
constexpr int kSoftwareShells = 6;
constexpr double kSoftwareCeiling = 8.0;
constexpr double kSoftwareBudget = 0.6;

}  // namespace

int LiveProfile::shellsFor(int shells) const {
    return maxShells > 0 ? std::min(shells, maxShells) : shells;
}

LiveProfile LiveProfile::gpu(const std::string& renderer) {
    LiveProfile p;
    p.renderer = renderer;
    return p;
}

LiveProfile LiveProfile::softwareProfile(const std::string& renderer) {
    LiveProfile p;
    p.renderer = renderer;
    p.software = true;
    p.maxShells = kSoftwareShells;
    p.supersampling = 1;
    p.ceiling = kSoftwareCeiling;
    p.budget = kSoftwareBudget;
    return p;
}

LiveProfile LiveProfile::forRenderer(const std::string& renderer, bool software) {
    return software ? softwareProfile(renderer) : gpu(renderer);
}

std::string LiveProfile::describe() const {
    char line[256];
    std::snprintf(line, sizeof line, "%s, %s, shells %s%d, %dx, ceiling %.3g/s, budget %.3g cores",
                  renderer.empty() ? "no renderer" : renderer.c_str(), software ? "software" : "GPU",
                  maxShells > 0 ? "<= " : "as asked ", maxShells, supersampling, ceiling, budget);
    return line;
}
