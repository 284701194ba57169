#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The login item: a desktop entry in the user's autostart folder that starts the program with
// --autostart after the user logs in. It is on exactly while its file exists. The entry names
// the program by the path it had when it was written; nothing rewrites it behind the user's
// back, so a moved build keeps a stale entry until it is switched off and on again.
class AutostartEntry {
public:
    // The entry of `program` (an absolute path) in `folder`; under a profile the file and the
    // command carry the profile's name, so a profile's entry never replaces the user's own.
    AutostartEntry(std::filesystem::path folder, std::string program, std::optional<std::string> profile = std::nullopt);

    // The running program's entry in the user's autostart folder, under the data folder's
    // profile. Needs a QCoreApplication.
    static AutostartEntry forRunningProgram();
    // $XDG_CONFIG_HOME/autostart when that variable is set and absolute, else ~/.config/autostart.
    static std::filesystem::path userFolder();

    const std::filesystem::path& file() const { return file_; }
    bool isOn() const;

    // Writes the entry atomically, making the folder when missing / removes it. Each gives
    // the reason it failed, "<why> (<path>)", or none.
    std::optional<std::string> enable() const;
    std::optional<std::string> disable() const;

    // The file's text; none when the program's path cannot be written in an Exec line.
    std::optional<std::string> text() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::string program_;
    std::optional<std::string> profile_;
};
