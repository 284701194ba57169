#pragma once

#include <cstdint>

namespace platform {

// Asks the window manager to activate one of our top-level windows as a pager would
// (_NET_ACTIVE_WINDOW, source indication 2), which focus-stealing prevention lets through.
// `window` is the window's X id (QWidget::winId()). False when Qt is not on X11.
bool requestActiveWindow(std::uint32_t window);

}  // namespace platform
