#pragma once

#include <glm/vec2.hpp>

#include <optional>

#include "platform/Geometry.h"

// Where the cat's image goes: the side of its square canvas and the anchoring that keeps the
// image on whole device pixels while the ground point lands exactly on the cat's position.
namespace CatFrame {

// Pixels on a side for a cat of `size` points at a backing scale: 3.1 body sizes, cut down to
// a multiple of 16; 64 when that would be below 80; never above `maxCanvas`, the renderer's
// limit. None when there is nothing to draw: a size that is not finite or not above 0, or a
// renderer that can draw no canvas at all.
std::optional<int> canvasPixels(double size, double scale, int maxCanvas);

struct Anchor {
    Point frameOrigin;  // bottom-left of the image in points, on the device pixel grid
    glm::vec2 origin;   // the ground point within the canvas, as fractions from the bottom-left
};

// The anchor of a canvas of `px` pixels for a cat standing at `pos`. A body pitched up by
// `rootPitch` needs more room below its ground point.
Anchor anchor(Point pos, int px, double scale, float rootPitch);

// The ground point an image was asked for: its frame origin plus its request origin on a canvas
// of `canvasPoints`. The inverse of anchor(): the cat's position when the request was made.
Point groundPoint(Point frameOrigin, glm::vec2 origin, double canvasPoints);

// `v` moved to whole device pixels at a backing scale, halves away from zero.
Vec onPixels(Vec v, double scale);

} // namespace CatFrame
