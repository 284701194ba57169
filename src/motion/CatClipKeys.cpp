#include "motion/CatClipKeys.h"

#include <algorithm>
#include <cmath>

namespace CatClips {

namespace {

float catmullRom(float p0, float p1, float p2, float p3, float s) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (s * s) +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * (s * s * s));
}

}  // namespace

KeySample sample(std::span<const Key> keys, float phase) {
    if (keys.empty()) return {};
    const std::size_t n = keys.size();
    // A tiny negative phase gives u = 1 exactly; it samples the same as u = 0.
    float u = std::fmod(phase, 1.0f);
    if (u < 0.0f) u += 1.0f;

    // The last key at or before u; below the first key the segment wraps from the last.
    std::size_t i = n - 1;
    for (std::size_t j = 0; j < n && keys[j].g <= u; ++j) i = j;

    const Key& k0 = keys[(i + n - 1) % n];
    const Key& k1 = keys[i];
    const Key& k2 = keys[(i + 1) % n];
    const Key& k3 = keys[(i + 2) % n];
    float d = u - k1.g;
    if (d < 0.0f) d += 1.0f;
    float span = k2.g - k1.g;
    if (span <= 0.0f) span += 1.0f;
    const float s = d / span;

    KeySample out;
    out.x = catmullRom(k0.x, k1.x, k2.x, k3.x, s);
    out.y = std::max(catmullRom(k0.y, k1.y, k2.y, k3.y, s), 0.0f);
    out.pitch = catmullRom(k0.pitch, k1.pitch, k2.pitch, k3.pitch, s);
    out.fold = catmullRom(k0.fold, k1.fold, k2.fold, k3.fold, s);
    return out;
}

}  // namespace CatClips
