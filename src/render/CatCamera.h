#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The fixed camera that frames the cat: it looks at (0, 0.42, 0) from 5.2 units away on the
// +z side, raised by 0.13 radians. Only the scale and the framing shift depend on the image.
struct CatCamera {
    glm::mat4 viewProj{1.0f};  // projection x view, column-major; depth 0 at view distance 1, 1 at 12
    glm::vec2 shift{0.0f};     // added (times clip w) to every clip x and y
    glm::vec3 eye{0.0f};       // the camera position, the same for every image

    // The camera for a square image of `pixelSize` pixels where one unit at the look-at
    // distance spans `pixelsPerUnit` pixels and the model origin (the ground under the cat)
    // lands at `origin`, as fractions of the width from the left and of the height from the
    // bottom. Pure.
    static CatCamera frame(int pixelSize, float pixelsPerUnit, glm::vec2 origin);

    // Where model point `p` lands on the image, in the fractions `frame` takes its origin in.
    glm::vec2 landing(glm::vec3 p) const;
};
