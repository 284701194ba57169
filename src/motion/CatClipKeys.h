#pragma once

#include <array>
#include <span>

// Keyed leg curves of the gallop: the only keyframed motion among the clips.
namespace CatClips {

// One key of a cyclic leg curve.
struct Key {
    float g;      // position in the cycle, 0 <= g < 1
    float x;      // paw x offset from the stance x
    float y;      // paw height above the ground
    float pitch;  // paw pitch
    float fold;   // leg fold
};

struct KeySample {
    float x = 0.0f;
    float y = 0.0f;
    float pitch = 0.0f;
    float fold = 0.0f;
};

// Fore and hind paw curves of the gallop, each in ascending g.
inline constexpr std::array<Key, 7> foreKeys{{
    {0.14f, 0.3f, 0.16f, -0.5f, 0.0f},
    {0.34f, 0.5f, 0.1f, 0.1f, 0.0f},
    {0.43f, 0.32f, 0.0f, 0.0f, 0.0f},
    {0.52f, 0.04f, 0.0f, -0.2f, 0.0f},
    {0.62f, -0.24f, 0.01f, -0.9f, 0.0f},
    {0.74f, -0.24f, 0.13f, -1.15f, 0.0f},
    {0.88f, -0.02f, 0.19f, -1.0f, 0.0f},
}};

inline constexpr std::array<Key, 7> hindKeys{{
    {0.0f, 0.3f, 0.0f, 0.0f, 0.45f},
    {0.1f, 0.04f, 0.0f, -0.15f, 0.1f},
    {0.2f, -0.28f, 0.01f, -0.7f, -0.35f},
    {0.34f, -0.44f, 0.1f, -1.1f, -0.3f},
    {0.55f, -0.3f, 0.16f, -1.1f, 0.25f},
    {0.76f, 0.1f, 0.15f, -0.9f, 0.7f},
    {0.9f, 0.38f, 0.09f, -0.25f, 0.7f},
}};

// The curve through a key table (ascending g) at a phase, in cycles, any sign: a uniform
// Catmull-Rom spline through the four keys around the phase, wrapping round the cycle. The
// key times only locate the phase; the spline treats the keys as evenly spaced. y never
// goes below the ground. An empty table gives zeros.
KeySample sample(std::span<const Key> keys, float phase);

}  // namespace CatClips
