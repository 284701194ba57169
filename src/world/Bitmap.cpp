/*
 * Builds every code-drawn bitmap. pixelSize turns a point size and scale into whole pixels through
 * side. make allocates a transparent, premultiplied sRGB image of that size and hands draw a
 * painter flipped to y-up points. drawImageUpright undoes that flip when an image is drawn back
 * into such a space, and color clamps model colours for Qt.
 */
#include "world/Bitmap.h"

#include <algorithm>
#include <cmath>

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include "model/Clamp01.h"

namespace Bitmap {
namespace {

// 0 when the side cannot be made.
int side(double points, double scale) {
    // Rounded up, so 10.2 points at scale 2 give ceil(20.4) = 21 pixels; NaN or infinity fails the
    // isfinite test and gives 0.
    const double pixels = std::ceil(points * scale);
    if (!std::isfinite(pixels) || pixels > maxSide) return 0;
    return pixels < 1 ? 1 : static_cast<int>(pixels);
}

}  // namespace

QSize pixelSize(Size points, double scale) {
    const int w = side(points.width, scale);
    const int h = side(points.height, scale);
    if (w == 0 || h == 0) return {};
    return {w, h};
}

ImageRef make(Size points, double scale, const std::function<void(QPainter&)>& draw) {
    const QSize pixels = pixelSize(points, scale);
    // A zero or negative scale still yields one-pixel sides from pixelSize, so it is rejected
    // here; the negated test also rejects NaN.
    if (pixels.isEmpty() || !(scale > 0)) return nullptr;
    auto image = std::make_shared<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull()) return nullptr;
    image->fill(Qt::transparent);
    image->setColorSpace(QColorSpace::SRgb);
    {
        QPainter painter;
        if (!painter.begin(image.get())) return nullptr;
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(0, pixels.height());
        painter.scale(scale, -scale);
        painter.setPen(Qt::NoPen);
        if (draw) draw(painter);
    }
    return image;
}

void drawImageUpright(QPainter& painter, const QRectF& target, const QImage& image) {
    painter.save();
    painter.translate(target.x(), target.y() + target.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    painter.restore();
}

QColor color(const RGB& rgb, double alpha) {
    // Components outside 0…1 (a hand-edited save) would make Qt leave plain sRGB.
    return QColor::fromRgbF(static_cast<float>(clamp01(rgb.r)), static_cast<float>(clamp01(rgb.g)),
                            static_cast<float>(clamp01(rgb.b)), static_cast<float>(clamp01(alpha)));
}

}  // namespace Bitmap
