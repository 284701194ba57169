#pragma once

#include <filesystem>
#include <optional>

namespace platform::PowerSupply {

// Whether the machine runs on battery, from the kernel's power-supply folders (type, online,
// scope, status in each). Any mains or USB supply online: false. Otherwise a system battery
// (scope not "Device") discharging: true; else false. Only peripheral batteries (a wireless
// mouse) or no supplies at all: nullopt, the machine cannot tell.
std::optional<bool> onBattery(const std::filesystem::path& folder = "/sys/class/power_supply");

}  // namespace platform::PowerSupply
