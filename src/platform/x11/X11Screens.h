#pragma once

#include <optional>
#include <vector>

#include "platform/DesktopFacts.h"
#include "platform/x11/X11Geometry.h"
#include "platform/x11/XcbConnection.h"

namespace platform {

struct ScreenLayout {
    PixelMapping mapping;
    std::vector<ScreenInfo> screens;  // primary first
};

// The monitors (RandR 1.5, else the root window as one screen), their usable areas from the
// docks' struts, and the desktop scale from Xft.dpi.
class X11Screens {
public:
    explicit X11Screens(const XcbConnection&);

    ScreenLayout read() const;
    bool hasRandr() const { return randrMonitors; }
    std::uint8_t randrEventBase() const { return eventBase; }

private:
    const XcbConnection& xcb;
    bool randrMonitors = false;
    std::uint8_t eventBase = 0;
};

} // namespace platform
