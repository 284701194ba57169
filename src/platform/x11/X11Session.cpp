#include "platform/x11/X11Session.h"

#include <cstdlib>
#include <string_view>

namespace platform::X11Session {

namespace {

bool nonEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

bool isWayland() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return nonEmpty("WAYLAND_DISPLAY") || (type && std::string_view(type) == "wayland");
}

bool prepare(std::ostream& err) {
    if (!nonEmpty("DISPLAY")) {
        err << "Mewbarrow needs an X11 display (DISPLAY is not set).\n";
        return false;
    }
    if (isWayland())
        err << "Mewbarrow: Wayland session; only X11 windows (through XWayland) are walkable, native "
               "Wayland windows are not.\n";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    return true;
}

} // namespace platform::X11Session
