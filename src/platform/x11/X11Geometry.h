#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

// How X pixels (y down from the root's top-left) become the program's points: relative to the
// primary monitor, divided by the desktop scale, y up from the primary's bottom. Every X
// coordinate goes through these functions and nowhere else.
struct PixelMapping {
    Rect primary{0, 0, 0, 0};  // the primary monitor in root pixels
    double scale = 1;
};

namespace X11Geometry {

// Window-server bounds: y down from the primary's top-left, in points.
Rect serverBounds(const Rect& pixels, const PixelMapping&);
// Global frame: y up from the primary's bottom-left, in points.
Rect frame(const Rect& pixels, const PixelMapping&);
Point point(double x, double y, const PixelMapping&);
// The inverse of frame(), for placing the program's own windows.
Rect pixels(const Rect& frame, const PixelMapping&);

// A client window's rectangle (root pixels) as the user sees the window: grown by the window
// manager's frame (_NET_FRAME_EXTENTS, title bar included) and shrunk by the client-drawn shadow
// margins (_GTK_FRAME_EXTENTS). Each list is left, right, top, bottom; a list that is short or
// would leave nothing is ignored.
Rect windowFrame(const Rect& client, const std::vector<std::uint32_t>* frameExtents,
                 const std::vector<std::uint32_t>* shadowExtents);

// Xft.dpi from the resource database text, if it holds a positive finite number.
std::optional<double> xftDpi(std::string_view resources);
// The desktop scale: dpi / 96, 1 without a dpi, kept within [1, 4].
double scaleFromDpi(std::optional<double> dpi);

// A dock's reservation, sizes measured from the root window's edges (not the monitor's).
struct Strut {
    double left = 0, right = 0, top = 0, bottom = 0;
    double leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    double topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// From _NET_WM_STRUT_PARTIAL (12 values) or _NET_WM_STRUT (4 values, the whole edge).
std::optional<Strut> strut(const std::uint32_t* values, std::size_t count, double rootWidth, double rootHeight);

enum class Edge { left, right, top, bottom };

struct Reserved {
    Edge edge;
    Rect rect;  // root pixels
};

std::vector<Reserved> reserved(const Strut&, double rootWidth, double rootHeight);

// The monitor (root pixels) less every reservation that overlaps it, each pushing in the edge
// it is attached to. A reservation that would leave nothing is ignored.
Rect visibleArea(const Rect& monitor, const std::vector<Reserved>&);

} // namespace X11Geometry

} // namespace platform
