#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DesktopFacts.h"
#include "platform/x11/X11Geometry.h"
#include "platform/x11/XcbConnection.h"

namespace platform {

// Other applications' on-screen windows, front to back, from the window manager's stacking
// list (or the root's children when there is no window manager). Every request for every
// window is sent before the first reply is read, so the number of round trips does not grow
// with the number of windows. A window that vanishes mid-way is skipped, never an error.
class X11WindowList {
public:
    explicit X11WindowList(const XcbConnection&);

    std::optional<std::vector<RawWindow>> list(const PixelMapping&);
    std::optional<RawLiveWindow> info(std::uint32_t id, const PixelMapping&);

    // The program's own overlay windows: never listed.
    void addOwn(std::uint32_t id) { own.insert(id); }
    void removeOwn(std::uint32_t id) { own.erase(id); }

    // Blocking round trips made by the last list() call.
    int lastRoundTrips() const { return roundTrips; }

private:
    // What rarely changes, read once per window.
    struct Stable {
        std::string owner;
        std::optional<std::int32_t> pid;
        int layer = 0;
    };

    int layerOf(const std::vector<std::uint32_t>* types) const;

    const XcbConnection& xcb;
    bool hasXRes = false;
    std::unordered_map<std::uint32_t, Stable> cache;
    std::unordered_set<std::uint32_t> own;
    int roundTrips = 0;
};

} // namespace platform
