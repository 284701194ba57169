/*
 * Rasterises triangles and lines into a Picture with a depth value per pixel. project maps a world
 * point onto the View's axes to give pixel x, pixel y and depth. plot keeps a colour only where it
 * is nearer than what the pixel already holds. The depth buffer starts at infinity, so covered
 * reports whether any primitive has reached a pixel. triangle fills by testing barycentric weights
 * at pixel centres, and line takes one sample per pixel step and pulls its depth slightly forward.
 */
#include "MeshRaster.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace MeshRaster {

Canvas::Canvas(const View& view, glm::vec3 background)
    : view_(view),
      picture_(view.width, view.height),
      depth_(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height),
             std::numeric_limits<float>::infinity()) {
    picture_.fill(background.r, background.g, background.b);
}

// The offset from corner is dotted with each axis. x and y are scaled by pixelsPerUnit, while
// depth stays in world units. For example, a point 0.5 along right at 200 pixels per unit lands at
// pixel x 100.
glm::vec3 Canvas::project(glm::vec3 p) const {
    const glm::vec3 d = p - view_.corner;
    return {glm::dot(d, view_.right) * view_.pixelsPerUnit, glm::dot(d, view_.down) * view_.pixelsPerUnit,
            glm::dot(d, view_.forward)};
}

void Canvas::plot(int x, int y, float depth, glm::vec3 colour) {
    if (x < 0 || y < 0 || x >= view_.width || y >= view_.height) return;
    float& z = depth_[static_cast<std::size_t>(y) * static_cast<std::size_t>(view_.width) + static_cast<std::size_t>(x)];
    // The comparison is strict, so an equal depth keeps the earlier colour: the first primitive
    // drawn at that depth wins.
    if (depth >= z) return;
    z = depth;
    picture_.set(x, y, colour.r, colour.g, colour.b);
}

bool Canvas::covered(int x, int y) const {
    // Unlike plot, this indexes directly, so x and y must lie inside the view.
    return std::isfinite(depth_[static_cast<std::size_t>(y) * static_cast<std::size_t>(view_.width) + static_cast<std::size_t>(x)]);
}

void Canvas::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 colourA, glm::vec3 colourB, glm::vec3 colourC) {
    const glm::vec3 p0 = project(a), p1 = project(b), p2 = project(c);
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    // Zero area means collinear or coincident corners, so there is nothing to fill, and the
    // weights below would divide by zero.
    if (area == 0.0f) return;
    // The bounding box of the projected corners, clamped to the canvas; each pixel centre inside
    // it is then tested.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int x1 = std::min(view_.width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int y1 = std::min(view_.height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Barycentric weights; dividing by the signed area accepts either winding.
            const float w0 = ((p1.x - px) * (p2.y - py) - (p2.x - px) * (p1.y - py)) / area;
            const float w1 = ((p2.x - px) * (p0.y - py) - (p0.x - px) * (p2.y - py)) / area;
            const float w2 = 1.0f - w0 - w1;
            // A negative weight puts the centre outside the triangle. A centre exactly on an edge
            // has weight zero and is drawn, so two triangles sharing that edge both reach it and
            // the depth test picks one.
            if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
            plot(x, y, w0 * p0.z + w1 * p1.z + w2 * p2.z, w0 * colourA + w1 * colourB + w2 * colourC);
        }
    }
}

void Canvas::line(glm::vec3 a, glm::vec3 b, glm::vec3 colour) {
    const glm::vec3 p0 = project(a), p1 = project(b);
    // One sample per pixel along the longer axis, with at least one step. For example, from (0, 0)
    // to (10, 3) gives 10 steps and 11 samples.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)))));
    for (int i = 0; i <= steps; ++i) {
        const glm::vec3 p = p0 + (p1 - p0) * (static_cast<float>(i) / static_cast<float>(steps));
        // The 0.01 is in world depth units; it wins the strict depth test against a triangle at
        // the same depth.
        plot(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), p.z - 0.01f, colour);
    }
}

}  // namespace MeshRaster
