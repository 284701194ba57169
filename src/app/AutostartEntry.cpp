/*
 * Builds, checks, writes and removes the login desktop entry. The constructor fixes the file name
 * from the profile. forRunningProgram recovers the profile from the data folder's name and finds
 * the folder with userFolder. text builds the Exec line through DesktopExec, and enable writes
 * that text atomically. Every failure comes back as one "reason (path)" string.
 */
#include "app/AutostartEntry.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "app/DesktopExec.h"
#include "model/GameStore.h"
#include "model/SaveFiles.h"

namespace fs = std::filesystem;

namespace {

// For example, "no home folder" with the path autostart/mewbarrow.desktop gives "no home folder
// (autostart/mewbarrow.desktop)".
std::string why(const std::string& reason, const fs::path& path) { return reason + " (" + path.string() + ")"; }

}  // namespace

AutostartEntry::AutostartEntry(fs::path folder, std::string program, std::optional<std::string> profile)
    : folder_(std::move(folder)), program_(std::move(program)), profile_(std::move(profile)) {
    // The profile "work" gives mewbarrow-work.desktop, and no profile gives mewbarrow.desktop.
    file_ = folder_ / (profile_ ? "mewbarrow-" + *profile_ + ".desktop" : std::string("mewbarrow.desktop"));
}

AutostartEntry AutostartEntry::forRunningProgram() {
    // The store keeps the profile only as the data folder's name.
    constexpr std::string_view prefix = "Mewbarrow-";
    const std::string& folder = GameStore::folderName();
    std::optional<std::string> profile;
    // The folder "Mewbarrow-work" gives the profile "work"; a folder without the prefix gives no
    // profile.
    if (folder.starts_with(prefix)) profile = folder.substr(prefix.size());
    return AutostartEntry(userFolder(), QCoreApplication::applicationFilePath().toStdString(), profile);
}

fs::path AutostartEntry::userFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored and falls through to HOME, as is an empty one.
    if (config && config[0] == '/') return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return fs::path(home) / ".config" / "autostart";
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The last resort is the password database. If the lookup fails or the 4096-byte buffer is too
    // small, the result is the empty path, which isOn and enable treat as having no folder.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return fs::path(found->pw_dir) / ".config" / "autostart";
    return {};
}

bool AutostartEntry::isOn() const { return !folder_.empty() && SaveFiles::exists(file_); }

std::optional<std::string> AutostartEntry::text() const {
    std::vector<std::string> arguments{program_, "--autostart"};
    if (profile_) arguments.insert(arguments.end(), {"--profile", *profile_});
    const std::optional<std::string> exec = DesktopExec::value(arguments);
    // A control character in any argument rejects the whole entry.
    if (!exec) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mewbarrow\n"
           "Comment=A stray cat for your desktop\n"
           "Exec=" + *exec + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> AutostartEntry::enable() const {
    const std::optional<std::string> contents = text();
    // The path is checked before the folder, so an unwritable program path is reported even when
    // there is no home folder.
    if (!contents) return why("the program's path holds a line break or another control character", file_);
    if (folder_.empty()) return why("no home folder", file_);
    if (const int error = SaveFiles::makeFolder(folder_)) return why(std::strerror(error), folder_);
    QSaveFile out(QString::fromStdString(file_.string()));
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a short write
    // or a failed commit leaves any old entry as it was.
    if (!out.open(QIODevice::WriteOnly)) return why(out.errorString().toStdString(), file_);
    const auto size = static_cast<qint64>(contents->size());
    if (out.write(contents->data(), size) != size || !out.commit()) return why(out.errorString().toStdString(), file_);
    return std::nullopt;
}

std::optional<std::string> AutostartEntry::disable() const {
    std::error_code error;
    // Removing a file that is not there is not an error, so disabling an entry that is already off
    // succeeds.
    fs::remove(file_, error);
    if (error) return why(error.message(), file_);
    return std::nullopt;
}
