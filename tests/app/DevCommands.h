#pragma once

// Writing the developer channel's command file as a developer should: the lines go into a
// temporary file in the data folder, which is then renamed to cmd.txt, so the channel never
// sees it half written.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

namespace DevCommands {

inline bool write(const std::filesystem::path& dataFolder, std::string_view text) {
    const std::filesystem::path temporary = dataFolder / "cmd.tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, dataFolder / "cmd.txt", error);
    return !error;
}

// Polls until the channel has taken cmd.txt away, or the time is up. Outputs are written by
// rename, so a file under out/ is whole once it exists.
inline bool waitUntilTaken(const std::filesystem::path& dataFolder, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (!std::filesystem::exists(std::filesystem::symlink_status(dataFolder / "cmd.txt"))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace DevCommands
