#include "behaviour/CatFrame.h"

#include <algorithm>
#include <cmath>

namespace CatFrame {

int canvasPixels(double size, double scale) {
    const double raw = 3.1 * size * scale;
    // Anything that is no sensible size (negative, not finite, beyond any screen) takes the
    // smallest canvas rather than overflowing the conversion.
    const int whole = raw >= 0 && raw < 65536 ? static_cast<int>(raw) : 0;
    const int px = whole / 16 * 16;
    return px < 80 ? 64 : px;
}

Anchor anchor(Point pos, int px, double scale, float rootPitch) {
    const double canvas = px / scale;
    const double m = 0.17 + 0.33 * std::min(1.3 * std::abs(std::sin(static_cast<double>(rootPitch))), 1.0);
    const Point o{pos.x - 0.5 * canvas, pos.y - m * canvas};
    // Halves round away from zero (std::round), not to even: the image must not jump a pixel
    // at exact halves, which are common at scale 2.
    const Point a{std::round(o.x * scale) / scale, std::round(o.y * scale) / scale};
    const glm::vec2 origin{static_cast<float>(0.5 + (o.x - a.x) * scale / px),
                           static_cast<float>(m + (o.y - a.y) * scale / px)};
    return {a, origin};
}

} // namespace CatFrame
