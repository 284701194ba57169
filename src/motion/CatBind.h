#pragma once

#include <cmath>

#include <glm/glm.hpp>

// The landmarks of the cat's rest (bind) pose in model space: x forward to the nose, y up,
// z to the cat's right side, ground at y = 0, about one unit from tail root to nose. A
// landmark with a non-zero z is the right-hand (+z) member of a pair; the left mirrors z.
// The mesh, the shaders, the clips and the rig are all built on these exact values.
namespace CatBind {

inline constexpr glm::vec3 pelvis{-0.29f, 0.49f, 0.0f};
inline constexpr glm::vec3 chest{0.24f, 0.462f, 0.0f};
inline constexpr glm::vec3 neckBase{0.31f, 0.5f, 0.0f};
inline constexpr glm::vec3 neckMid{0.37f, 0.515f, 0.0f};
inline constexpr glm::vec3 headJoint{0.42f, 0.53f, 0.0f};
inline constexpr glm::vec3 headCenter{0.44f, 0.525f, 0.0f};
inline constexpr glm::vec3 scapTop{0.24f, 0.548f, 0.056f};
inline constexpr glm::vec3 scapPivot{0.27f, 0.51f, 0.074f};
inline constexpr glm::vec3 shoulder{0.33f, 0.395f, 0.086f};
inline constexpr glm::vec3 elbow{0.17f, 0.285f, 0.082f};
inline constexpr glm::vec3 wrist{0.19f, 0.075f, 0.062f};
inline constexpr glm::vec3 frontContact{0.265f, 0.0f, 0.058f};
inline constexpr glm::vec3 hip{-0.303f, 0.483f, 0.076f};
inline constexpr glm::vec3 knee{-0.21f, 0.31f, 0.074f};
inline constexpr glm::vec3 hock{-0.38f, 0.15f, 0.06f};
inline constexpr glm::vec3 ankleEnd{-0.345f, 0.035f, 0.058f};
inline constexpr glm::vec3 hindContact{-0.29f, 0.0f, 0.056f};
inline constexpr glm::vec3 tailBase{-0.45f, 0.495f, 0.0f};

// The centre of the head in the head's own design coordinates.
inline constexpr glm::vec3 headDesignCenter{0.6f, 0.79f, 0.0f};
// Head design lengths times this are model lengths.
inline constexpr float headDesignScale = 1.22f;

// Point at s (0 = pelvis, 1 = chest) of the rest spine: a cubic Bezier whose handles run
// straight forward from the pelvis and straight back from the chest.
glm::vec3 spine(float s);

// Head design coordinates to rest model space.
glm::vec3 head(glm::vec3 p);

// The values below are computed from the ones above (in 32-bit floats at start-up), never
// retyped: the mesh and the rig must agree with them to the bit. Being inline, each is
// initialised before any static of a file that includes this header.
inline const float spineLength = glm::length(chest - pelvis);
inline const glm::vec3 lumbarA = spine(0.19f);
inline const glm::vec3 lumbarB = spine(0.39f);
inline const glm::vec3 thoraxA = spine(0.59f);
inline const glm::vec3 thoraxB = spine(0.79f);
// Unit direction in which the tail leaves the body at rest: back and down.
inline const glm::vec3 tailDirection{-std::cos(0.5f), -std::sin(0.5f), 0.0f};

}  // namespace CatBind
