#pragma once

#include <QPixmap>

#include <string_view>

// An emoji set in a line of text: a square `height` points a side, as tall as the text's
// font, in the pixels of the device pixel ratio, with the emoji's ink filling it. Made from
// the glyph cache's image, so the colour font decodes its bitmap once however many rows show it.
namespace EmojiPixmap {

// None without the emoji font or for a height of no pixels.
QPixmap make(std::string_view emoji, int height, qreal devicePixelRatio);

}  // namespace EmojiPixmap
