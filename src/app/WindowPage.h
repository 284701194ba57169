#pragma once

#include <array>
#include <string_view>

#include "app/Icons.h"
#include "model/EnumNames.h"

// The main window's pages in sidebar and Go-menu order; a page's index is its Go-menu tag.
// fromRaw<WindowPage>() takes exactly the raw names below, so the developer channel's page
// word "Shelf" or "" gives no page.
enum class WindowPage { home, food, toys, objects, looks, shelf, journal, settings };

template <>
struct EnumNames<WindowPage> {
    static constexpr std::array<std::string_view, 8> names{"home",  "food",  "toys",    "objects",
                                                           "looks", "shelf", "journal", "settings"};
};

namespace WindowPages {

// "Home" ... "Settings": the sidebar row, the Go-menu item and the page's heading.
std::string_view title(WindowPage page);
Icons::Icon symbol(WindowPage page);
inline int index(WindowPage page) { return static_cast<int>(page); }

}  // namespace WindowPages
