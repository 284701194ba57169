#pragma once

#include <optional>
#include <string_view>

#include <QColor>
#include <QFont>

#include "model/RGB.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"

// Pill-shaped text chips, the faces of toasts.
namespace BubbleArt {

struct Chip {
    ImageRef image;  // at 2×
    Size size;       // points
};

// A chip wider than this many pixels is not made: no screen shows it, and a name from a
// hand-edited save could otherwise ask for an image of any width.
inline constexpr int maxPixelWidth = 4096;

// The bold chip font at a point size, in device pixels of a 2× bitmap: the rounded Comfortaa
// where fontconfig has it, else the application's default sans.
QFont font(double size);

// The text, in one line and never as markup, on a pill of the fill colour at the given alpha,
// inset by (0.85, 0.38) × size. None without a Qt GUI application, for a size that makes no
// font, or when the chip would be wider than maxPixelWidth.
std::optional<Chip> chip(std::string_view text, double size, const RGB& fill, const QColor& textColor, double alpha);

}  // namespace BubbleArt
