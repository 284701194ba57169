#pragma once

#include <string_view>

#include "platform/ImageRef.h"

class QImage;
class QRect;

// Emoji as square images at twice their point size, drawn with the colour emoji font and
// cached by text and whole points.
namespace Glyphs {

// The family every glyph is drawn in; other text falls back through fontconfig.
inline constexpr const char* emojiFamily = "Noto Color Emoji";

// The text's glyph in a points × points square (2× pixels), its ink centred. The same text and
// whole number of points give the same image object until the cache is emptied (it is, all at
// once, when it holds more than 400 entries). None without a Qt GUI application, without the
// emoji font, or for a size that makes no bitmap.
ImageRef emoji(std::string_view text, double points);

// The bounding box of the pixels with any alpha in a 32-bit ARGB image; empty when there are
// none.
QRect inkBounds(const QImage& image);

}  // namespace Glyphs
