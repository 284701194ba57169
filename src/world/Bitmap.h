#pragma once

#include <functional>

#include <QColor>
#include <QSize>

#include "model/RGB.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"

class QImage;
class QPainter;
class QRectF;

// The one recipe behind every bitmap the world makes in code (glyphs, drawn objects, cursor
// toys, collar bands, toast chips): a premultiplied ARGB image of max(1, ceil(w·s)) by
// max(1, ceil(h·s)) pixels, transparent, sRGB, drawn through a painter whose coordinates are
// points with the origin at the bottom-left and y up. The image itself is an ordinary
// top-down QImage; only the drawing coordinates are flipped.
namespace Bitmap {

// The largest side, in pixels, a bitmap may have; beyond it no bitmap is made.
inline constexpr int maxSide = 16384;

// The pixel size of a bitmap of the given point size (a side of no pixels or less counts as
// one); an empty size when a side is not finite or beyond maxSide.
QSize pixelSize(Size points, double scale);

// Runs draw with the prepared painter and returns the image; none when no bitmap can be made
// for the size. The painter's transform is the y-up point space; a drawer that needs device
// pixels (text, emoji) saves the painter and resets the transform.
ImageRef make(Size points, double scale, const std::function<void(QPainter&)>& draw);

// Draws an image into a rectangle of the y-up space the right way up (a plain drawImage into
// the flipped space would show it upside down).
void drawImageUpright(QPainter& painter, const QRectF& target, const QImage& image);

// A colour of the model at the given alpha, each clamped to 0…1.
QColor color(const RGB& rgb, double alpha = 1);

}  // namespace Bitmap
