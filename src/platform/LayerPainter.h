#pragma once

#include <cstddef>
#include <vector>

#include <QRect>
#include <QRegion>

#include "platform/Geometry.h"
#include "platform/OverlaySurface.h"

class QPainter;

namespace platform {

// Draws a panel's layer table into panel pixels. Every backend paints through here (the X11
// panels, the simulated panels, snapshots), so what a test sees is what the desktop shows.
//
// Layers are in points, y up from the panel's bottom-left; the painter works in pixels, y down
// from the top-left: x * scale, panelHeight - y * scale.
namespace LayerPainter {

// The axis-aligned box that a frame rotated by `radians` about its centre covers.
Rect rotatedBounds(const Rect& frame, double radians);

// Local points (y up) to a pixel rectangle (y down), rounded outwards and grown by one pixel
// for the smoothing filter, clipped to the panel.
QRect pixelRect(const Rect& local, double scale, QSize panel);
// The pixels a list of damaged local rectangles covers.
QRegion pixelRegion(const std::vector<Rect>& damage, double scale, QSize panel);
// The pixels one layer may touch.
QRect pixelBounds(const LayerState&, double scale, QSize panel);

struct Stats {
    std::size_t layersDrawn = 0;
    long long regionPixels = 0;  // pixels cleared and redrawn
};

// Clears `region` to transparent and draws the layers that reach into it, ordered by (z, seq):
// equal z draws in creation order, so a re-created layer lands on top. Nothing outside the
// region is touched.
Stats paint(QPainter&, const LayerTable&, const QRegion& region, double scale, QSize panel);

}  // namespace LayerPainter

}  // namespace platform
