#pragma once

#include <cstdint>
#include <optional>

// What something rests on: a window's top edge (by window id) or a screen's floor.
struct SurfaceRef {
    std::optional<std::uint32_t> windowId;  // absent: the ground

    static SurfaceRef ground() { return {}; }
    static SurfaceRef window(std::uint32_t id) { return {id}; }
    bool isGround() const { return !windowId; }

    bool operator==(const SurfaceRef&) const = default;
};
