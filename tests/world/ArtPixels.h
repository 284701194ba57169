#pragma once

#include <cstdlib>
#include <functional>

#include <QColor>
#include <QImage>
#include <QRect>

// Pixel checks shared by the art tests. Colours come back unpremultiplied.
namespace ArtPixels {

inline bool fullyTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// The bounding box of the pixels that satisfy keep; empty when none does.
inline QRect bounds(const QImage& image, const std::function<bool(const QColor&)>& keep) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (keep(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

inline bool anyAlpha(const QColor& c) { return c.alpha() > 0; }

// Clearly coloured: not grey, as tofu boxes and monochrome fallback glyphs are.
inline bool coloured(const QColor& c) {
    return c.alpha() > 128 && (std::abs(c.red() - c.green()) > 40 || std::abs(c.green() - c.blue()) > 40 ||
                               std::abs(c.red() - c.blue()) > 40);
}

inline bool near(const QColor& c, int r, int g, int b, int tolerance) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance && std::abs(c.blue() - b) <= tolerance;
}

}  // namespace ArtPixels
