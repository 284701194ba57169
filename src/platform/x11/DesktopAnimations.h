#pragma once

#include <optional>

namespace platform::DesktopAnimations {

// GNOME's "enable-animations" key of org.gnome.desktop.interface, inverted; nullopt where the
// schema or the key is not installed.
std::optional<bool> reduceMotionFromGSettings();

}  // namespace platform::DesktopAnimations
