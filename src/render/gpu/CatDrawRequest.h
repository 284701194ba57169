#pragma once

#include "model/CatCoat.h"
#include "model/RGB.h"
#include "motion/CatPose.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <optional>

// Everything one image of the cat needs.
struct CatDrawRequest {
    CatPose pose;        // solved into a skeleton when none is given; its face values, fur puff and breath reach the shaders
    float yaw = 0.0f;    // body yaw for the solve, radians
    float lean = 0.0f;   // sideways lean for the solve, radians
    CatBuild build;      // head and tail scale for the solve; head scale and girth for the shaders
    CatCoat coat;
    int size = 0;                   // canvas side in pixels
    float pixelsPerUnit = 0.0f;     // pixels per body unit at the cat
    glm::vec2 origin{0.5f, 0.0f};   // where the ground under the cat lands: fractions from the left and from the bottom
    float shadow = 0.0f;            // contact shadow strength 0-1; drawn only above 0.01
    float time = 0.0f;              // clock of the slow ripple through the fur, seconds
    std::optional<RGB> collar;      // none: no collar
    int shells = 1;                 // fur shells; below 2 draws one
    glm::vec4 wind{0.0f};           // air through the fur, body units; w is replaced
};
