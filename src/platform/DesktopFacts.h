#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Geometry.h"

namespace platform {

// One screen. The list from Platform::screens() has the primary first, its frame at (0, 0).
struct ScreenInfo {
    Rect frame;              // global points, y up
    Rect visible;            // frame without panels and docks
    double backingScale = 1; // device pixels per point
};

// One on-screen window as the window server reports it; every field may be missing or odd,
// and the window tracker decides what it accepts. Lists come front to back.
struct RawWindow {
    std::optional<std::uint32_t> id;
    std::optional<int> layer;                // 0 = normal application window
    std::optional<Rect> serverBounds;        // points, y DOWN from the primary's top-left
    std::optional<double> alpha;             // 0..1
    std::optional<std::int32_t> pid;
    std::optional<std::string> owner;        // application class name
};

// A direct look at one window, bypassing the cached list.
struct RawLiveWindow {
    std::optional<bool> onScreen;
    std::optional<Rect> serverBounds;        // as in RawWindow
};

struct FrontApp {
    std::int32_t pid = 0;
    std::string appId;                       // the application's class or desktop-file name
};

struct PointerState {
    Point pos;                               // global points, y up
    bool primaryDown = false;                // logical primary button, handedness applied
};

// Absent values mean the desktop cannot tell.
struct AudioFacts {
    std::optional<bool> outputRunning;       // something plays on the default output
    std::optional<bool> otherAppTakingInput; // a process other than ours records
    std::optional<bool> defaultInputRunning; // the default input device is busy
    bool inputIsOutputDevice = false;        // one device does both (a headset): no telling apart
};

// A wall-clock instant in the user's local calendar.
struct LocalParts {
    int year = 1970;
    int month = 1;                           // 1..12
    int day = 1;                             // 1..31
    int hour = 0;                            // 0..23
    int minute = 0;
    int second = 0;

    bool operator==(const LocalParts&) const = default;
};

} // namespace platform
