#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/ImageRef.h"

// One of the program's own top-level windows as the developer reports show it.
struct ProgramWindow {
    std::string className;  // unqualified
    bool visible = false;
    int level = 0;          // see ProgramWindows::level*
    Rect frame;             // global points, y up
    bool ignoresMouse = false;
};

// The program's own windows, for the "windows" and "windowsnap" commands. The windows are the
// application shell's, which the developer tools cannot see; the shell hands the channel an
// implementation. Main thread only.
class ProgramWindows {
public:
    virtual ~ProgramWindows() = default;

    // Every top-level window, visible or not, in a stable order: by class name, then by the
    // frame's x and y.
    virtual std::vector<ProgramWindow> list() const = 0;
    // The first visible window in list order whose class name or title contains `filter`
    // (case-sensitive; an empty filter takes any), drawn over its background colour; none
    // when no window matches or it cannot be drawn.
    virtual ImageRef capture(std::string_view filter) const = 0;

    // The levels, a fixed table of the program's own: an ordinary window, one kept on top,
    // the overlay panels (above every application window) and pop-ups and tool tips.
    static constexpr int levelNormal = 0;
    static constexpr int levelOnTop = 3;
    static constexpr int levelOverlay = 25;
    static constexpr int levelPopUp = 101;
};
