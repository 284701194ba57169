/*
 * Makes toast chips. font picks a bold face sized in 2× pixels. chip measures the text in that
 * font, derives a pill size in points, and has Bitmap::make fill the pill before drawing the text
 * with the transform reset.
 */
#include "world/BubbleArt.h"

#include <cmath>

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "world/Bitmap.h"

namespace BubbleArt {
namespace {

constexpr const char* roundedFamily = "Comfortaa";

}  // namespace

QFont font(double size) {
    QFont chosen = QFontDatabase::hasFamily(QString::fromLatin1(roundedFamily)) ? QFont(QString::fromLatin1(roundedFamily))
                                                                               : QGuiApplication::font();
    chosen.setWeight(QFont::Bold);
    // Twice the point size in pixels, rounded, at least 1: size 12 gives a 24-pixel font.
    chosen.setPixelSize(std::max(1, static_cast<int>(std::lround(2 * size))));
    return chosen;
}

std::optional<Chip> chip(std::string_view text, double size, const RGB& fill, const QColor& textColor, double alpha) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
    // 2 × size is the font's pixel size, and a font taller than the largest bitmap could never
    // fit.
    if (!(size > 0) || 2 * size > Bitmap::maxSide) return std::nullopt;

    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFont chipFont = font(size);
    const QSizeF textPixels = QFontMetricsF(chipFont).size(Qt::TextSingleLine, string);
    // The metrics are in 2× pixels, so halving gives points.
    const double tw = textPixels.width() / 2;
    const double th = textPixels.height() / 2;
    const double px = 0.85 * size;
    const double py = 0.38 * size;
    // Text plus padding on each side plus 4 points for the 2-point margin around the pill: size 10
    // with 40 × 14 points of text gives ceil(17 + 40) + 4 = 61 by ceil(7.6 + 14) + 4 = 26.
    const Size chipSize{std::ceil(2 * px + tw) + 4, std::ceil(2 * py + th) + 4};
    if (std::ceil(chipSize.width * 2) > maxPixelWidth) return std::nullopt;

    ImageRef image = Bitmap::make(chipSize, 2, [&](QPainter& p) {
        const double w = chipSize.width;
        const double h = chipSize.height;
        QPainterPath pill;
        // A radius of half the inner height turns the short ends into semicircles.
        pill.addRoundedRect(QRectF(2, 2, w - 4, h - 4), (h - 4) / 2, (h - 4) / 2, Qt::AbsoluteSize);
        p.fillPath(pill, Bitmap::color(fill, alpha));

        // Text in device pixels: through the flipped transform it would come out upside down.
        // The y-up rectangle (2 + px, 1 + py, tw + 2, th + 2) has its top at h - py - th - 3.
        p.resetTransform();
        p.setFont(chipFont);
        p.setPen(textColor);
        const QRectF rect(2 * (2 + px), 2 * (h - py - th - 3), 2 * (tw + 2), 2 * (th + 2));
        p.drawText(rect, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, string);
    });
    if (!image) return std::nullopt;
    return Chip{std::move(image), chipSize};
}

}  // namespace BubbleArt
