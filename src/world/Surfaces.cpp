/*
 * Works out where things can stand and stay. platforms takes windows front-most first: exposedTop
 * cuts away each window's top edge where earlier windows cover it, and what is left is clipped to
 * the screens it lies on, with margins, into walkable spans. floor picks the screen bottom under a
 * point, and confine pulls a point back into a set of rectangles.
 */
#include "world/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Surfaces {

namespace {

// Distance a floor may lie above a thing and still be the one it stands on.
constexpr double standingTolerance = 4;
// A window top this close to a screen's usable bottom or top is not walkable there.
constexpr double bottomMargin = 40;
constexpr double topMargin = 34;

bool insideClosed(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

} // namespace

std::vector<XRange> exposedTop(const Rect& frame, const std::vector<Rect>& occluders) {
    std::vector<XRange> ranges{{frame.minX(), frame.maxX()}};
    std::vector<XRange> next;
    const double top = frame.maxY();
    for (const Rect& o : occluders) {
        // Only occluders whose vertical extent holds the top line cut it, including one that just
        // touches it from above or below.
        if (!(o.minY() <= top && top <= o.maxY())) continue;
        next.clear();
        for (const XRange& r : ranges) {
            // Touching edges do not cut. A frame at x 0…500 with an occluder at x 100…200 leaves
            // [0, 100] and [200, 500].
            if (o.maxX() <= r.a || r.b <= o.minX()) {
                next.push_back(r);
                continue;
            }
            if (r.a < o.minX()) next.push_back({r.a, o.minX()});
            if (o.maxX() < r.b) next.push_back({o.maxX(), r.b});
        }
        ranges.swap(next);
        if (ranges.empty()) break;
    }
    return ranges;
}

std::vector<Platform> platforms(const std::vector<WindowFrame>& windows, const std::vector<Rect>& screens,
                                double minWidth) {
    std::vector<Platform> out;
    std::vector<Rect> occluders;
    occluders.reserve(windows.size());
    std::vector<const Rect*> hosts;
    for (const auto& [id, frame] : windows) {
        const double top = frame.maxY();
        hosts.clear();
        for (const Rect& s : screens)
            if (s.minY() + bottomMargin < top && top < s.maxY() - topMargin && frame.intersects(s)) hosts.push_back(&s);
        if (!hosts.empty()) {
            for (const XRange& r : exposedTop(frame, occluders)) {
                // A window crossing two screens yields a span on each, clipped to that screen's x
                // extent.
                for (const Rect* s : hosts) {
                    const double x0 = std::max(r.a, s->minX());
                    const double x1 = std::min(r.b, s->maxX());
                    if (x1 - x0 >= minWidth) out.push_back({top, x0, x1, SurfaceRef::window(id)});
                }
            }
        }
        // Every window occludes the ones after it, whether or not it was walkable itself.
        occluders.push_back(frame);
    }
    return out;
}

double floor(double x, double y, const std::vector<platform::ScreenInfo>& screens) {
    std::optional<double> highestBelow, lowest;
    for (const auto& s : screens) {
        // Half-open in x: on a shared edge, the right-hand screen counts.
        if (!(s.frame.minX() <= x && x < s.frame.maxX())) continue;
        const double f = s.visible.minY();
        // With two stacked screens whose floors are at 0 and 900, a thing at y 903 has both under
        // y + 4 and 900 wins; at y 500 only 0 qualifies.
        if (f <= y + standingTolerance && (!highestBelow || f > *highestBelow)) highestBelow = f;
        if (!lowest || f < *lowest) lowest = f;
    }
    if (highestBelow) return *highestBelow;
    // A thing below every floor goes to the lowest one.
    if (lowest) return *lowest;
    const platform::ScreenInfo* nearest = nullptr;
    for (const auto& s : screens)
        if (!nearest || std::abs(s.frame.midX() - x) < std::abs(nearest->frame.midX() - x)) nearest = &s;
    // When no screen spans x, the screen whose centre is nearest in x is used; no screens at all
    // gives 0.
    return nearest ? nearest->visible.minY() : 0;
}

Point confine(Point p, double radius, double foot, const std::vector<Rect>& rects) {
    if (rects.empty()) return p;
    const Point probes[] = {{p.x - radius, p.y}, {p.x + radius, p.y}, {p.x, p.y + radius}, {p.x, p.y - foot}};
    // Each probe may lie in a different rectangle, and rectangles are grown by 1 point so
    // positions on an edge count as inside.
    const bool inside = std::all_of(std::begin(probes), std::end(probes), [&](Point q) {
        return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return insideClosed(r.grownBy(1, 1), q); });
    });
    if (inside) return p;
    Point best = p;
    double bestDistance = 0;
    bool first = true;
    for (const Rect& r : rects) {
        // min(max()) rather than clamp: a rectangle narrower than the item has lo > hi.
        const Point c{std::min(std::max(p.x, r.minX() + radius), r.maxX() - radius),
                      std::min(std::max(p.y, r.minY() + foot), r.maxY() - radius)};
        const double d = distance(c, p);
        // Strict < keeps the earlier rectangle on a tie.
        if (first || d < bestDistance) {
            best = c;
            bestDistance = d;
            first = false;
        }
    }
    return best;
}

} // namespace Surfaces
