#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Geometry.h"
#include "platform/OverlaySurface.h"
#include "world/Sprite.h"

// The keyed layers of one panel, mirrored from each frame's sprite list. A key shown last frame
// and missing now loses its layer; a layer whose image object is unchanged keeps it.
class SpriteHost {
public:
    explicit SpriteHost(SpriteTarget target = SpriteTarget::front) : target(target) {}

    // Mirrors the sprites of this host's target that come within one sprite size of `bounds`
    // (the screen's frame, global points); layers are placed relative to `origin`. Later
    // sprites with an already seen key win. Returns the local rectangles (points, y up, within
    // the panel) that must be repainted: old and new bounds of every layer that changed, and
    // the old bounds of every layer removed. Nothing changed gives an empty list.
    std::vector<Rect> sync(const std::vector<Sprite>&, Point origin, const Rect& bounds);

    const platform::LayerTable& layers() const { return table; }
    // How many times a layer was handed a new image object, for checking producers' caching.
    std::size_t contentSets() const { return contents; }

private:
    SpriteTarget target;
    platform::LayerTable table;
    std::unordered_map<std::int64_t, std::uint64_t> seenIn;  // key -> the sync that last showed it
    std::uint64_t generation = 0;
    std::uint64_t nextSeq = 0;
    std::size_t contents = 0;
};
