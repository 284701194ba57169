#pragma once

#include "render/gpu/CatShaders.h"

#include <string>

// How live images are drawn on this machine. A GPU draws what the cat actor asks; Mesa's
// software rasteriser gets a lighter profile: fewer fur shells, targets at the canvas size
// instead of twice it, the mesh skinned once per image on the processor, and a limit on how
// often a new image is started (the cat actor scales its image rates to that ceiling).
struct LiveProfile {
    std::string renderer;          // GL_RENDERER
    bool software = false;
    int maxShells = 0;             // fur shells at most; 0 takes the request's count
    int supersampling = 2;         // target side over canvas side: 2, or 1 on the software profile
    CatSkinning skinning = CatSkinning::shader;  // cpu on the software profile: skinned once per image
    double ceiling = 0.0;          // images started per second at most; 0 for no ceiling
    double budget = 0.0;           // B, cores: after an image that took c CPU-seconds, the next starts c / B seconds later; 0 for none

    bool caps() const { return ceiling > 0.0 || budget > 0.0; }
    // The shells drawn for a request of `shells`.
    int shellsFor(int shells) const;

    static LiveProfile gpu(const std::string& renderer);
    static LiveProfile softwareProfile(const std::string& renderer);
    // The profile for a driver of that name.
    static LiveProfile forRenderer(const std::string& renderer, bool software);

    // One line for the developer statistics.
    std::string describe() const;
};
