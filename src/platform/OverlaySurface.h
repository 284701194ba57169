#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.h"
#include "platform/ImageRef.h"
#include "platform/OverlayInput.h"

namespace platform {

// One keyed sprite layer as a panel shows it.
struct LayerState {
    ImageRef image;        // stretched to the frame
    Rect localFrame;       // points relative to the panel's screen origin, y up
    double rotation = 0;   // radians about the frame's centre
    float opacity = 1;
    double z = 0;          // stacking order, higher in front
    std::uint64_t seq = 0; // creation order: equal z draws in this order, a re-created layer on top
};

using LayerTable = std::unordered_map<std::int64_t, LayerState>;

// A transparent panel covering one screen, above ordinary windows; it starts hidden and
// click-through.
class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;
    virtual void show() = 0;
    virtual void close() = 0;
    virtual void setClickThrough(bool) = 0;
    virtual bool clickThrough() const = 0;    // the panel's real state, not the last request
    virtual void applySettings(bool overFullScreen, bool hideFromCapture) = 0;
    // Whether hideFromCapture can keep the panel out of screenshots on this desktop.
    virtual bool captureExclusionSupported() const { return false; }
    // The whole table of the frame; damage lists the local rectangles that changed.
    virtual void commit(const LayerTable&, const std::vector<Rect>& damage) = 0;
    virtual void setInput(OverlayInput*) = 0; // non-owning; null drops events
};

} // namespace platform
