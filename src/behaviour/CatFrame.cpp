#include "behaviour/CatFrame.h"

#include <algorithm>
#include <cmath>

namespace CatFrame {

std::optional<int> canvasPixels(double size, double scale, int maxCanvas) {
    // In double: the size comes from the pet scale, which nothing bounds.
    const double raw = 3.1 * size * scale;
    if (!std::isfinite(raw) || raw <= 0 || maxCanvas <= 0) return std::nullopt;
    // Clamped before the conversion, which is undefined beyond the range of int.
    const int whole = static_cast<int>(std::min(raw, static_cast<double>(maxCanvas)));
    const int px = whole / 16 * 16;
    return std::min(px < 80 ? 64 : px, maxCanvas);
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

Point groundPoint(Point frameOrigin, glm::vec2 origin, double canvasPoints) {
    return {frameOrigin.x + static_cast<double>(origin.x) * canvasPoints,
            frameOrigin.y + static_cast<double>(origin.y) * canvasPoints};
}

Vec onPixels(Vec v, double scale) { return {std::round(v.dx * scale) / scale, std::round(v.dy * scale) / scale}; }

} // namespace CatFrame
