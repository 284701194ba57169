/*
 * Turns a panel's layer table, kept in y-up points, into y-down panel pixels and repaints only
 * what changed. A layer's pixel box comes from rotatedBounds followed by pixelRect. Damage
 * rectangles become one QRegion through a divide-and-conquer union. paint then clears that region
 * and gathers the layers whose boxes reach it. It sorts them by (z, seq, key) and draws each one
 * centred on its frame, rotated and faded, with the clip set to the region.
 */
#include "platform/LayerPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include <QImage>
#include <QPainter>
#include <QtMath>

namespace platform::LayerPainter {

namespace {

// Any NaN or infinity in the frame, rotation, z or opacity makes pixelBounds empty, so paint skips
// the layer.
bool finite(const LayerState& l) {
    const Rect& f = l.localFrame;
    return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.w) && std::isfinite(f.h) &&
           std::isfinite(l.rotation) && std::isfinite(l.z) && std::isfinite(l.opacity);
}

}  // namespace

Rect rotatedBounds(const Rect& frame, double radians) {
    if (radians == 0) return frame;
    // Example: a 2×1 frame turned 90° gives c = 0 and s = 1, so w = 1 and h = 2. The box keeps the
    // frame's centre.
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const double w = frame.w * c + frame.h * s;
    const double h = frame.w * s + frame.h * c;
    return {frame.midX() - w / 2, frame.midY() - h / 2, w, h};
}

QRect pixelRect(const Rect& local, double scale, QSize panel) {
    // Clamp in doubles first: a frame far off the panel must not overflow an int.
    const double W = panel.width(), H = panel.height();
    // The y axis flips here, so maxY gives the top. Example: scale 2, panel height 100, y from 10
    // to 20 gives top = floor(100 − 40) − 1 = 59 and bottom = ceil(100 − 20) + 1 = 81.
    const double left = std::clamp(std::floor(local.minX() * scale) - 1, 0.0, W);
    const double right = std::clamp(std::ceil(local.maxX() * scale) + 1, 0.0, W);
    const double top = std::clamp(std::floor(H - local.maxY() * scale) - 1, 0.0, H);
    const double bottom = std::clamp(std::ceil(H - local.minY() * scale) + 1, 0.0, H);
    // Comparisons with NaN are false, so the negation turns them into an empty rectangle.
    if (!(right > left && bottom > top)) return {};  // also catches NaN
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

namespace {

// Adding rectangles one by one costs time in the square of their number; uniting halves keeps
// a frame of a few hundred damaged sprites cheap.
QRegion unite(const std::vector<QRect>& rects, std::size_t lo, std::size_t hi) {
    // This needs hi > lo, because an empty range would recurse forever. pixelRegion returns early
    // on an empty list, so it never calls this with one.
    if (hi - lo == 1) return QRegion(rects[lo]);
    const std::size_t mid = lo + (hi - lo) / 2;
    return unite(rects, lo, mid).united(unite(rects, mid, hi));
}

}  // namespace

QRegion pixelRegion(const std::vector<Rect>& damage, double scale, QSize panel) {
    std::vector<QRect> rects;
    rects.reserve(damage.size());
    for (const Rect& r : damage) {
        const QRect px = pixelRect(r, scale, panel);
        // Damage lying wholly off the panel clips to an empty rectangle and is dropped here.
        if (!px.isEmpty()) rects.push_back(px);
    }
    if (rects.empty()) return {};
    return unite(rects, 0, rects.size());
}

QRect pixelBounds(const LayerState& layer, double scale, QSize panel) {
    if (!finite(layer)) return {};
    return pixelRect(rotatedBounds(layer.localFrame, layer.rotation), scale, panel);
}

Stats paint(QPainter& painter, const LayerTable& table, const QRegion& region, double scale, QSize panel) {
    Stats stats;
    if (region.isEmpty()) return stats;
    // regionPixels adds up the areas of the region's rectangles, which do not overlap.
    for (const QRect& r : region) stats.regionPixels += static_cast<long long>(r.width()) * r.height();

    struct Entry {
        double z;
        std::uint64_t seq;
        std::int64_t key;
        const LayerState* layer;
    };
    const QRect reach = region.boundingRect();
    std::vector<Entry> entries;
    entries.reserve(table.size());
    for (const auto& [key, layer] : table) {
        if (!layer.image || layer.image->isNull() || layer.opacity <= 0) continue;
        const QRect bounds = pixelBounds(layer, scale, panel);
        // The bounding-box test is cheap and rejects most layers before the exact region test
        // runs.
        if (!bounds.intersects(reach) || !region.intersects(bounds)) continue;
        entries.push_back({layer.z, layer.seq, key, &layer});
    }
    // The key breaks ties of equal z and seq. Without it, unordered_map iteration could change the
    // drawing order from one frame to the next.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.z, a.seq, a.key) < std::tie(b.z, b.seq, b.key);
    });

    painter.save();
    painter.setClipRegion(region);
    // Source mode writes transparent straight over the old pixels. SourceOver would blend
    // transparent in and leave them as they were.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) painter.fillRect(r, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    for (const Entry& e : entries) {
        const LayerState& l = *e.layer;
        const double w = l.localFrame.w * scale;
        const double h = l.localFrame.h * scale;
        painter.resetTransform();
        // The origin moves to the frame's centre in flipped pixels. The image is drawn from (−w/2,
        // −h/2), so it stays centred and turns about its own middle.
        painter.translate(l.localFrame.midX() * scale, panel.height() - l.localFrame.midY() * scale);
        // Layers turn counter-clockwise for a positive angle in y-up points; in y-down pixels
        // that is a negative turn.
        if (l.rotation != 0) painter.rotate(-qRadiansToDegrees(l.rotation));
        // Opacities above 1 are capped, so a layer never draws more than fully opaque.
        painter.setOpacity(std::min(1.0f, l.opacity));
        painter.drawImage(QRectF(-w / 2, -h / 2, w, h), *l.image);
        ++stats.layersDrawn;
    }
    // Restoring here undoes the clip, composition mode, transform and opacity, so the caller's
    // painter comes back unchanged.
    painter.restore();
    return stats;
}

}  // namespace platform::LayerPainter
