#pragma once

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

// What an overlay panel hands back to the program. Every point is the pointer position at the
// time of the event, global and y up, whichever panel took it.
class OverlayInput {
public:
    virtual ~OverlayInput() = default;
    virtual void overlayMouseDown(Point) = 0;
    virtual void overlayMouseDragged(Point) = 0;
    virtual void overlayMouseUp(Point) = 0;
    virtual void overlayRightClick(Point) = 0;
    virtual void overlayScroll(Point, double dy) = 0;
    virtual bool overlayCanDrop(Point) = 0;
    // Local file paths only; anything that is not a local file never reaches this.
    virtual bool overlayDrop(const std::vector<std::string>& paths, Point) = 0;
};

} // namespace platform
