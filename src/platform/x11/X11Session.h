#pragma once

#include <ostream>
#include <string>

namespace platform::X11Session {

// Call from main before the QApplication exists: puts Qt on its xcb platform with one X pixel
// per Qt pixel (the desktop layer does its own scaling). Says on `err`, in one line, that only
// X11 windows are walkable under Wayland; without any X display says so and returns false (the
// caller exits with status 1).
bool prepare(std::ostream& err);

// The display Qt will connect to: the value after `-display` (or `--display`) on the command
// line, else DISPLAY (empty when neither is given).
std::string displayName(int argc, char** argv);

// Opens and closes a connection to the display. Without a server there, says so on `err` in
// one line and returns false: Qt itself would abort.
bool displayAnswers(const std::string& name, std::ostream& err);

// The session is Wayland (WAYLAND_DISPLAY set or XDG_SESSION_TYPE=wayland).
bool isWayland();

} // namespace platform::X11Session
