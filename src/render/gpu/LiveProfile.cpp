#include "render/gpu/LiveProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Chosen by measurement on llvmpipe (2 to 8 x86-64 cores): an adult's 320 px image at 1x costs
// about 0.2 CPU-seconds at 4 shells and grows by 40-70 ms per shell, so 4 shells within 0.7 cores
// give 3 images a second or more; the ceiling keeps a fast machine from spending more.
constexpr int kSoftwareShells = 4;
constexpr double kSoftwareCeiling = 6.0;
constexpr double kSoftwareBudget = 0.7;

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
