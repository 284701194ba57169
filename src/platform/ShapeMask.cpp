#include "platform/ShapeMask.h"

#include <algorithm>

#include <QImage>

namespace platform::ShapeMask {

namespace {

// A kept run of pixels [x0, x1) that started at row y0 and still grows downwards.
struct Open {
    int x0, x1, y0;
};

QRgb opaque(QRgb p) {
    const unsigned a = qAlpha(p);
    if (a == 255) return p;
    auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return qRgba(un(qRed(p)), un(qGreen(p)), un(qBlue(p)), 255);
}

}  // namespace

std::vector<QRect> harden(QImage& image, const QRegion& region) {
    std::vector<QRect> kept;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return kept;
    const QRegion clipped = region.intersected(image.rect());

    std::vector<Open> open, next;
    for (const QRect& r : clipped) {
        open.clear();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            next.clear();
            std::size_t o = 0;  // runs are found left to right, as `open` is ordered
            auto close = [&](const Open& run) {
                kept.emplace_back(QPoint(run.x0, run.y0), QPoint(run.x1 - 1, y - 1));
            };
            int x = r.left();
            const int end = r.right() + 1;
            while (x < end) {
                while (x < end && qAlpha(line[x]) < 128) line[x++] = 0;
                if (x == end) break;
                const int start = x;
                while (x < end && qAlpha(line[x]) >= 128) {
                    line[x] = opaque(line[x]);
                    ++x;
                }
                // Continue the rectangle above when its run is exactly the same; runs above
                // that start further left can match nothing from here on.
                while (o < open.size() && open[o].x0 < start) close(open[o++]);
                if (o < open.size() && open[o].x0 == start && open[o].x1 == x) {
                    next.push_back(open[o++]);
                } else {
                    if (o < open.size() && open[o].x0 == start) close(open[o++]);
                    next.push_back({start, x, y});
                }
            }
            for (; o < open.size(); ++o) close(open[o]);
            open.swap(next);
        }
        for (const Open& run : open) kept.emplace_back(QPoint(run.x0, run.y0), QPoint(run.x1 - 1, r.bottom()));
    }
    return kept;
}

}  // namespace platform::ShapeMask
