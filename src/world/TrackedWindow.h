#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

// An on-screen window of any application (the program's own main window included) as the
// window tracker sees it.
struct TrackedWindow {
    std::uint32_t id = 0;
    Rect frame;           // global points, y up
    std::int32_t pid = 0; // 0 when the window server could not tell
    std::string owner;    // the owning application's name, "" when unknown

    bool operator==(const TrackedWindow&) const = default;
};
