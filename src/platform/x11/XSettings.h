#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::XSettings {

// The integer setting `name` from an _XSETTINGS_SETTINGS property value (the settings
// manager's blob: byte order, serial, count, then typed settings). The blob comes from another
// client: every length is checked against its end, and a malformed blob answers nullopt as a
// whole, as does a blob without the setting or with a setting of another type under that name.
std::optional<std::int32_t> integer(std::span<const std::uint8_t> blob, std::string_view name);

}  // namespace platform::XSettings
