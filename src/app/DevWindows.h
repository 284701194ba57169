#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "devtools/ProgramWindows.h"
#include "platform/x11/X11Geometry.h"

class QWidget;

// The program's top-level Qt windows for the developer channel's "windows" and "windowsnap":
// the overlay panels, the main window, the status panel, menus and dialogs, shown or not.
// Main thread only.
class DevWindows final : public ProgramWindows {
public:
    // `mapping` gives the desktop's pixel-to-point mapping at the time of a report.
    explicit DevWindows(std::function<platform::PixelMapping()> mapping);

    std::vector<ProgramWindow> list() const override;
    ImageRef capture(std::string_view filter) const override;

    // The class name without its namespace: "platform::X11OverlayWidget" is "X11OverlayWidget".
    static std::string className(const QWidget& window);
    // The level of the fixed table (see ProgramWindows).
    static int level(const QWidget& window);
    static bool ignoresMouse(const QWidget& window);

private:
    struct Entry {
        QWidget* widget;
        ProgramWindow report;
    };
    // Qt keeps its top-level list in no fixed order: by class name, then by frame x and y.
    std::vector<Entry> entries() const;

    std::function<platform::PixelMapping()> mapping_;
};
