#pragma once

#include <glm/vec3.hpp>

// One primitive of the cat's signed-distance sculpt: a round cone from `a` to `b` (a sphere
// when they coincide), stretched per axis about `a`, together with what the skin grown over
// it needs: its bones, how hard it pulls on them, and the lie and length of its hair.
struct CatPrim {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float ra = 0.0f;
    float rb = 0.0f;
    // Stretch about `a`. Ellipsoids keep ra = rb = 1 and carry their three radii here.
    glm::vec3 scale{1.0f};
    // Width of the smooth join with every primitive before this one; always > 0.
    float blend = 0.0f;
    int boneA = 0;
    int boneB = 0;
    // The direction the hair lies in; not necessarily unit length.
    glm::vec3 comb{0.0f};
    float furLength = 0.0f;
    bool isHead = false;
    bool isTail = false;
    // Carves the body instead of adding to it.
    bool subtract = false;
    float influence = 1.0f;

    // Signed distance at p, negative inside. For a stretched primitive this is the distance in
    // the unstretched space times the smallest stretch: an underestimate, never an overestimate.
    float distance(glm::vec3 p) const;

    // Where along the axis p lies, 0 at `a` to 1 at `b`; 0 for a sphere.
    float axisParameter(glm::vec3 p) const;
};
