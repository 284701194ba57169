/*
 * Works out which X display Qt will use, probes it with a throwaway xcb connection, and sets the
 * Qt environment variables that must be in place before the application object is built. Problems
 * are written to the given stream, and the functions return false rather than exiting.
 */
#include "platform/x11/X11Session.h"

#include <cstdlib>
#include <string_view>

#include <xcb/xcb.h>

namespace platform::X11Session {

namespace {

// An unset variable and one set to the empty string both count as absent.
bool nonEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

bool isWayland() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return nonEmpty("WAYLAND_DISPLAY") || (type && std::string_view(type) == "wayland");
}

std::string displayName(int argc, char** argv) {
    // The condition i + 1 < argc keeps the option's value inside argv, so a trailing -display with
    // no value falls through to DISPLAY.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-display" || arg == "--display") return argv[i + 1];
    }
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment ? fromEnvironment : "";
}

bool displayAnswers(const std::string& name, std::ostream& err) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!answered) err << "Mewbarrow: cannot open the X display " << name << ".\n";
    return answered;
}

bool prepare(std::ostream& err) {
    if (!nonEmpty("DISPLAY")) {
        err << "Mewbarrow needs an X11 display (DISPLAY is not set).\n";
        return false;
    }
    if (isWayland())
        err << "Mewbarrow: Wayland session; only X11 windows (through XWayland) are walkable, native "
               "Wayland windows are not.\n";
    // The third argument 1 overwrites any value already in the environment.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    return true;
}

} // namespace platform::X11Session
