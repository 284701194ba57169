#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// The procedural coat masks baked into every body vertex. They are the same for every cat;
// the shader thresholds them against the coat's amounts and colours. All pure.
namespace CatMarkings {

// Value noise on the integer lattice, 0…1.
float noise(glm::vec3 p);

// Domain-warped noise, 0…1, that the shader splits into patches.
float patch(glm::vec3 p);

// The four masks at body point p with normal n: x stripes, y white, z points, w patches.
glm::vec4 masks(glm::vec3 p, glm::vec3 n, bool isHead);

// The stripes mask at fraction s (0 root … 1 tip) of the tail: rings, then a dark tip.
// n does not enter it; it keeps the same shape as the other mask functions.
float tailStripe(float s, glm::vec3 n);

}  // namespace CatMarkings
