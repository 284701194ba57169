#include "render/gpu/LiveProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Chosen by measurement on llvmpipe, 8 cores and 2 (a walking adult, 320 px at 1x, renderLive at
// 60 Hz): 3 shells within 0.7 cores give 4.7-5.3 images a second; 4 shells gave 2.8-3.4, too
// close to the 3 a walking cat needs, and 6 shells 1.8. The whole program stays near 0.6 cores.
// The ceiling keeps a fast machine from spending more.
constexpr int kSoftwareShells = 3;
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
    p.skinning = CatSkinning::cpu;
    p.ceiling = kSoftwareCeiling;
    p.budget = kSoftwareBudget;
    return p;
}

LiveProfile LiveProfile::forRenderer(const std::string& renderer, bool software) {
    return software ? softwareProfile(renderer) : gpu(renderer);
}

std::string LiveProfile::describe() const {
    char line[256];
    std::snprintf(line, sizeof line, "%s, %s, shells %s%d, %dx, skinned by the %s, ceiling %.3g/s, budget %.3g cores",
                  renderer.empty() ? "no renderer" : renderer.c_str(), software ? "software" : "GPU",
                  maxShells > 0 ? "<= " : "as asked ", maxShells, supersampling,
                  skinning == CatSkinning::cpu ? "processor" : "shaders", ceiling, budget);
    return line;
}
