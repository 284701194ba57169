/*
 * Walks each supply folder, reads its type and then its online, scope or status file, and combines
 * the results: any mains or USB supply online wins, then a discharging system battery, and with no
 * system supply the answer is unknown.
 */
#include "platform/x11/PowerSupply.h"

#include <fstream>
#include <string>
#include <system_error>

namespace platform::PowerSupply {

namespace {

// The first line of a small attribute file, without its newline; "" when unreadable.
std::string attribute(const std::filesystem::path& supply, const char* name) {
    std::ifstream in(supply / name);
    std::string line;
    if (in) std::getline(in, line);
    // An overlong line is treated as unreadable, so it matches no expected value.
    if (line.size() > 64) line.clear();  // no attribute we read is longer
    return line;
}

}  // namespace

std::optional<bool> onBattery(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A missing or unreadable folder gives nullopt.
    if (error) return std::nullopt;

    bool mainsOnline = false;
    bool systemSupply = false;
    bool discharging = false;
    for (const auto& entry : it) {
        const std::filesystem::path& supply = entry.path();
        const std::string type = attribute(supply, "type");
        if (type == "Mains" || type.starts_with("USB")) {
            systemSupply = true;
            if (attribute(supply, "online") == "1") mainsOnline = true;
        } else if (type == "Battery" && attribute(supply, "scope") != "Device") {
            systemSupply = true;
            if (attribute(supply, "status") == "Discharging") discharging = true;
        }
    }
    // Example: mains offline and a system battery Discharging gives true; with the battery
    // Charging instead, it gives false.
    if (mainsOnline) return false;
    if (!systemSupply) return std::nullopt;
    return discharging;
}

}  // namespace platform::PowerSupply
