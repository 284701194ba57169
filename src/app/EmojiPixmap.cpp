#include "app/EmojiPixmap.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include "world/Glyphs.h"

namespace EmojiPixmap {

QPixmap make(std::string_view emoji, int height, qreal devicePixelRatio) {
    const int pixels = static_cast<int>(std::lround(height * devicePixelRatio));
    if (pixels <= 0) return {};
    // The cache's square is drawn at twice its points with room around the ink: one of
    // `pixels` points holds more ink pixels than wanted, so the ink is only ever scaled down.
    const ImageRef glyph = Glyphs::emoji(emoji, pixels);
    if (!glyph) return {};
    const QRect ink = Glyphs::inkBounds(*glyph);
    if (ink.isEmpty()) return {};
    // The ink fills a square as a glyph fills its em box: a wide emoji as wide as the text is
    // tall, and every row's name starts at the same place.
    const QImage fitted =
        glyph->copy(ink).scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.drawImage((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2, fitted);
    }
    QPixmap pixmap = QPixmap::fromImage(square);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

}  // namespace EmojiPixmap
