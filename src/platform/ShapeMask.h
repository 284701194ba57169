#pragma once

#include <vector>

#include <QRect>
#include <QRegion>

class QImage;

namespace platform {

// For a window that cannot blend (no compositing manager): its pixels are either shown or cut
// away by a 1-bit shape.
namespace ShapeMask {

// Within `region` of a premultiplied ARGB32 image, pixels at least half opaque become fully
// opaque with their colour divided by their alpha (so edges do not come out dark) and every
// other pixel becomes transparent. Returns the kept pixels of the region as rectangles
// (pixels, y down); rows with equal runs are merged into one rectangle.
std::vector<QRect> harden(QImage& image, const QRegion& region);

}  // namespace ShapeMask

}  // namespace platform
