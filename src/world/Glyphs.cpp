#include "world/Glyphs.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "world/Bitmap.h"

namespace Glyphs {
namespace {

constexpr std::size_t cacheLimit = 400;

std::unordered_map<std::string, ImageRef>& cache() {
    static std::unordered_map<std::string, ImageRef> entries;
    return entries;
}

// Colour bitmap glyphs come out badly, or not at all, under a scaling or flipping transform,
// and their path bounds say nothing about their ink. So the text is drawn once, untransformed,
// into a scratch image with room on every side, and its ink box is measured there.
ImageRef render(const QString& text, double points) {
    QFont font(QString::fromLatin1(emojiFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(0.8 * points * 2))));
    const QFontMetricsF metrics(font);
    const int margin = std::max(2, font.pixelSize() / 2);
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * margin;
    const int height = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())) + 2 * margin;
    if (width > Bitmap::maxSide || height > Bitmap::maxSide) return nullptr;

    QImage scratch(width, height, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return nullptr;
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.drawText(QPointF(margin, margin + metrics.ascent()), text);
    }
    const QRect ink = inkBounds(scratch);

    return Bitmap::make({points, points}, 2, [&](QPainter& painter) {
        if (ink.isEmpty()) return;
        painter.resetTransform();
        const QPaintDevice* square = painter.device();
        // Centre of the ink box onto the centre of the square, whole pixels so the copy is exact.
        const double dx = square->width() / 2.0 - (ink.left() + ink.width() / 2.0);
        const double dy = square->height() / 2.0 - (ink.top() + ink.height() / 2.0);
        painter.drawImage(QPoint(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy))), scratch);
    });
}

}  // namespace

QRect inkBounds(const QImage& image) {
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

ImageRef emoji(std::string_view text, double points) {
    // The key truncates the size, so 64 and 64.9 points share an entry; a size that cannot
    // be truncated into an integer makes no image at all.
    if (!(points > 0) || !std::isfinite(points) || points * 2 > Bitmap::maxSide) return nullptr;
    std::string key(text);
    key += '#';
    key += std::to_string(static_cast<long long>(points));

    auto& entries = cache();
    if (const auto hit = entries.find(key); hit != entries.end()) return hit->second;

    // Fonts exist only inside a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    if (!QFontDatabase::hasFamily(QString::fromLatin1(emojiFamily))) return nullptr;

    ImageRef image = render(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), points);
    if (!image) return nullptr;
    entries.emplace(std::move(key), image);
    if (entries.size() > cacheLimit) entries.clear();
    return image;
}

}  // namespace Glyphs
