/*
 * Compares each frame's sprite list with a table of keyed layer states: known keys are updated in
 * place, new keys get a layer, and keys not seen in this call are dropped. A generation stamped
 * into seenIn marks what the current call saw. Every change adds damage clipped to the panel in
 * local coordinates.
 */
#include "world/SpriteHost.h"

#include <algorithm>
#include <cmath>

#include "platform/LayerPainter.h"

namespace {

// Sprites with a NaN or infinite field are skipped entirely, so they reach neither the table nor
// the damage list.
bool finite(const Sprite& s) {
    return std::isfinite(s.frame.x) && std::isfinite(s.frame.y) && std::isfinite(s.frame.w) &&
           std::isfinite(s.frame.h) && std::isfinite(s.rotation) && std::isfinite(s.opacity) &&
           std::isfinite(s.z);
}

// The part of a layer's covered box that lies on the panel, or nothing.
void addDamage(std::vector<Rect>& damage, const platform::LayerState& l, const Rect& panel) {
    const Rect b = platform::LayerPainter::rotatedBounds(l.localFrame, l.rotation);
    const double x0 = std::max(b.minX(), panel.minX()), x1 = std::min(b.maxX(), panel.maxX());
    const double y0 = std::max(b.minY(), panel.minY()), y1 = std::min(b.maxY(), panel.maxY());
    if (x1 > x0 && y1 > y0) damage.push_back({x0, y0, x1 - x0, y1 - y0});
}

}  // namespace

std::vector<Rect> SpriteHost::sync(const std::vector<Sprite>& sprites, Point origin, const Rect& bounds) {
    std::vector<Rect> damage;
    // Local coordinates: with origin (1440, 0), a sprite at global x 1500 sits at local x 60.
    const Rect panel{0, 0, bounds.w, bounds.h};
    ++generation;

    for (const Sprite& s : sprites) {
        if (s.target != target || !finite(s)) continue;
        if (!s.frame.intersects(bounds.grownBy(s.frame.w, s.frame.h))) continue;

        const Rect local{s.frame.x - origin.x, s.frame.y - origin.y, s.frame.w, s.frame.h};
        // Stamped before the unchanged check, so an unchanged layer still survives the removal
        // pass below.
        seenIn[s.key] = generation;
        auto [it, created] = table.try_emplace(s.key);
        platform::LayerState& l = it->second;
        if (created) {
            // seq is set once, from an increasing counter, and the layer keeps it for life.
            l.seq = ++nextSeq;
        } else {
            if (l.image == s.image && l.localFrame == local && l.rotation == s.rotation &&
                l.opacity == s.opacity && l.z == s.z)
                continue;
            // Old bounds here and new bounds after the update, so a moved layer repaints both
            // places.
            addDamage(damage, l, panel);
        }
        if (created || l.image != s.image) ++contents;
        l.image = s.image;
        l.localFrame = local;
        l.rotation = s.rotation;
        l.opacity = s.opacity;
        l.z = s.z;
        addDamage(damage, l, panel);
    }

    for (auto it = table.begin(); it != table.end();) {
        auto seen = seenIn.find(it->first);
        if (seen != seenIn.end() && seen->second == generation) {
            ++it;
            continue;
        }
        addDamage(damage, it->second, panel);
        // seenIn is pruned along with the table, so it holds only keys that still have layers.
        if (seen != seenIn.end()) seenIn.erase(seen);
        it = table.erase(it);
    }
    return damage;
}
