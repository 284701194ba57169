/*
 * Converts X root-pixel rectangles and points to the program's points and back, using the
 * PixelMapping's primary monitor as origin and its scale as divisor. frame, point and pixels flip
 * y about the primary's maxY, while serverBounds keeps y pointing down. The file also turns
 * Xft.dpi resource text into a clamped desktop scale. Dock struts flow through strut, then
 * reserved, then visibleArea, which cuts them out of a monitor. None of the functions keep state.
 */
#include "platform/x11/X11Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform::X11Geometry {

Rect serverBounds(const Rect& px, const PixelMapping& m) {
    const double s = m.scale;
    return {(px.x - m.primary.x) / s, (px.y - m.primary.y) / s, px.w / s, px.h / s};
}

Rect frame(const Rect& px, const PixelMapping& m) {
    const double s = m.scale;
    // With primary {0,0,1920,1080}, scale 2 and px {100,200,400,300}: x = 100/2 = 50, y = (1080 -
    // 200 - 300)/2 = 290, size 200x150.
    return {(px.x - m.primary.x) / s, (m.primary.maxY() - px.y - px.h) / s, px.w / s, px.h / s};
}

Point point(double x, double y, const PixelMapping& m) {
    return {(x - m.primary.x) / m.scale, (m.primary.maxY() - y) / m.scale};
}

Rect pixels(const Rect& f, const PixelMapping& m) {
    const double s = m.scale;
    const double w = f.w * s;
    const double h = f.h * s;
    // This reverses frame(): the frame {50,290,200,150} at scale 2 gives h = 300 and y = 1080 -
    // 580 - 300 = 200, so the pixels come back as {100,200,400,300}.
    return {f.x * s + m.primary.x, m.primary.maxY() - f.y * s - h, w, h};
}

Rect windowFrame(const Rect& client, const std::vector<std::uint32_t>* frameExtents,
                 const std::vector<std::uint32_t>* shadowExtents) {
    Rect r = client;
    auto apply = [&r](const std::vector<std::uint32_t>* e, double sign) {
        if (!e || e->size() < 4) return;
        const double l = (*e)[0], right = (*e)[1], t = (*e)[2], b = (*e)[3];
        // A sign of 1 grows the rectangle outward by the extents and -1 pulls it inward. With
        // client {100,100,800,600} and frame extents {2,2,30,2}, the result is {98,70,804,632}.
        const Rect next{r.x - sign * l, r.y - sign * t, r.w + sign * (l + right), r.h + sign * (t + b)};
        // An adjustment that would leave no width or height keeps the rectangle it had before.
        if (next.w > 0 && next.h > 0) r = next;
    };
    // The frame is added first, and the shadow margins are then taken from that framed rectangle.
    apply(frameExtents, 1);
    apply(shadowExtents, -1);
    return r;
}

std::optional<double> xftDpi(std::string_view text) {
    constexpr std::string_view key = "Xft.dpi:";
    std::optional<double> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final line with no newline is consumed whole, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.starts_with(key)) continue;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        double value = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (ec == std::errc{} && std::isfinite(value) && value > 0) found = value;  // the last entry wins
    }
    return found;
}

double scaleFromDpi(std::optional<double> dpi) {
    if (!dpi) return 1;
    // 192 dpi gives 2, 72 dpi gives 0.75 raised to 1, and 480 dpi gives 5 lowered to 4.
    return std::clamp(*dpi / 96.0, 1.0, 4.0);
}

std::optional<Strut> strut(const std::uint32_t* v, std::size_t count, double rootWidth, double rootHeight) {
    if (count >= 12) {
        // The twelve values are read in the order the Strut fields are declared: the four sizes,
        // then the start and end pairs for left, right, top and bottom.
        return Strut{double(v[0]), double(v[1]), double(v[2]), double(v[3]),
                     double(v[4]), double(v[5]), double(v[6]), double(v[7]),
                     double(v[8]), double(v[9]), double(v[10]), double(v[11])};
    }
    if (count >= 4) {
        return Strut{double(v[0]), double(v[1]), double(v[2]), double(v[3]),
                     0, rootHeight - 1, 0, rootHeight - 1, 0, rootWidth - 1, 0, rootWidth - 1};
    }
    return std::nullopt;
}

std::vector<Reserved> reserved(const Strut& s, double rootWidth, double rootHeight) {
    std::vector<Reserved> out;
    // Ends are inclusive pixel positions; a reversed range is a client's mistake and reserves nothing.
    auto add = [&](Edge edge, double size, double start, double end, bool vertical) {
        // The negated test also rejects a NaN size.
        if (!(size > 0) || end < start) return;
        if (vertical) {
            const double x = edge == Edge::left ? 0 : rootWidth - size;
            // On a 1920x1080 root, a left size of 40 spanning y 0..1079 reserves {0,0,40,1080}.
            out.push_back({edge, {x, start, size, end - start + 1}});
        } else {
            // A bottom size of 30 on a 1080-high root starts at y = 1050.
            const double y = edge == Edge::top ? 0 : rootHeight - size;
            out.push_back({edge, {start, y, end - start + 1, size}});
        }
    };
    add(Edge::left, s.left, s.leftStartY, s.leftEndY, true);
    add(Edge::right, s.right, s.rightStartY, s.rightEndY, true);
    add(Edge::top, s.top, s.topStartX, s.topEndX, false);
    add(Edge::bottom, s.bottom, s.bottomStartX, s.bottomEndX, false);
    return out;
}

Rect visibleArea(const Rect& monitor, const std::vector<Reserved>& list) {
    double minX = monitor.minX(), maxX = monitor.maxX(), minY = monitor.minY(), maxY = monitor.maxY();
    for (const Reserved& r : list) {
        // Reservations on other monitors are skipped, so a dock on one screen does not shrink
        // another.
        if (!r.rect.intersects(monitor)) continue;
        double nMinX = minX, nMaxX = maxX, nMinY = minY, nMaxY = maxY;
        switch (r.edge) {
            case Edge::left: nMinX = std::max(minX, r.rect.maxX()); break;
            case Edge::right: nMaxX = std::min(maxX, r.rect.minX()); break;
            case Edge::top: nMinY = std::max(minY, r.rect.maxY()); break;
            case Edge::bottom: nMaxY = std::min(maxY, r.rect.minY()); break;
        }
        // With monitor {0,0,1920,1080} and a bottom reservation {0,1050,1920,30}, maxY becomes
        // 1050. A reservation that would cross the opposite edge leaves the bounds as they were.
        if (nMaxX > nMinX && nMaxY > nMinY) {
            minX = nMinX, maxX = nMaxX, minY = nMinY, maxY = nMaxY;
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace platform::X11Geometry
