#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DesktopFacts.h"
#include "platform/x11/XcbConnection.h"

namespace platform {

// The user's activity as the X server sees it, on the desktop's private connection: time since
// the last input (screensaver extension), a count of key presses (XInput2 raw events; only a
// count: which keys were pressed is never looked at), the active window's application, the
// toolkit's animation setting and whether the displays sleep (DPMS, screensaver). Each part
// answers nullopt where the server lacks its extension.
class X11Activity {
public:
    explicit X11Activity(const XcbConnection&);

    // Counts a raw key press; true when the event was one of ours.
    bool handle(const xcb_generic_event_t*);
    // A root property change of the active window.
    bool isActiveWindowChange(const xcb_generic_event_t*) const;

    std::optional<double> idleSeconds();
    std::optional<std::uint32_t> keyDownCount() const;
    // The active window's application; none when no window is active or it cannot be read.
    std::optional<FrontApp> frontApp();
    // XSETTINGS Gtk/EnableAnimations, inverted; nullopt without a settings manager or that key.
    std::optional<bool> reduceMotionFromXSettings();
    // DPMS not on, or the screensaver running; nullopt when the server has neither extension.
    std::optional<bool> displaysAsleep();

    // The application id from a window's properties, lower-cased: the desktop-file id where the
    // window gives one, else WM_CLASS as "instance.class"; "" when it has none.
    static std::string appId(const std::optional<std::string>& gtkApplicationId,
                             const std::optional<std::string>& kdeDesktopFile,
                             const std::optional<std::string>& wmClass);

private:
    enum Extra { activeWindow, gtkApplicationId, kdeDesktopFile, utf8String, xsettingsSelection, xsettingsSettings,
                 extraCount };

    std::optional<std::int32_t> pidOf(xcb_window_t, const xcb_get_property_reply_t* netWmPid);

    const XcbConnection& xcb;
    xcb_atom_t atoms[extraCount]{};
    bool hasSaver = false;
    bool hasDpms = false;
    bool hasXRes = false;
    bool hasKeys = false;
    std::uint8_t xinputOpcode = 0;
    std::uint32_t keys = 0;  // wraps; readers take differences
};

}  // namespace platform
