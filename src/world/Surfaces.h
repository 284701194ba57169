#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/DesktopFacts.h"
#include "platform/Geometry.h"
#include "world/Platform.h"

// The geometry behind the walkable desktop: window tops, floors, keeping things on screen.
namespace Surfaces {

// A closed horizontal range [a, b].
struct XRange {
    double a = 0;
    double b = 0;

    bool operator==(const XRange&) const = default;
};

using WindowFrame = std::pair<std::uint32_t, Rect>;

// The parts of the frame's top edge that none of the occluders (the windows in front) covers.
// Occluders that only touch a range do not cut it.
std::vector<XRange> exposedTop(const Rect& frame, const std::vector<Rect>& occluders);

// Walkable window-top spans: windows front to back, clipped to each usable screen that hosts
// the top, each at least minWidth wide.
std::vector<Platform> platforms(const std::vector<WindowFrame>& windows, const std::vector<Rect>& screens,
                                double minWidth);

// The height of the floor (a screen's visible bottom) that a thing at (x, y) falls to.
double floor(double x, double y, const std::vector<platform::ScreenInfo>& screens);

// p moved, if need be, so that a round thing of the radius (resting foot below its centre)
// stays inside one of the rectangles.
Point confine(Point p, double radius, double foot, const std::vector<Rect>& rects);

} // namespace Surfaces
