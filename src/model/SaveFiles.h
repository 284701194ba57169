#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The file operations behind the save: bounded reads, atomic writes, and keeping copies
// aside without ever replacing an existing file. Errors are reported by return value only.
namespace SaveFiles {

// Real save files are tens of KB; anything bigger is not one.
inline constexpr std::size_t maxFileSize = 16 * 1024 * 1024;

enum class ReadStatus { ok, missing, unreadable };

struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;
};

// The whole file when it is a regular file of at most maxFileSize bytes. `missing` only
// when nothing exists at the path; anything else that fails is `unreadable`.
ReadResult read(const std::filesystem::path& path);

// Writes the bytes to a new temporary file in the target's folder, syncs it and renames it
// over the target, then syncs the folder. The temporary file never outlives the call. On
// false, errno tells why.
bool writeAtomically(const std::filesystem::path& target, std::string_view bytes);

// Removes what writeAtomically(target) left behind when the process was killed mid-write:
// regular files of this user in the target's folder named "." + the target's name + "." and
// six letters or digits. Nothing else is touched. Only for a caller that holds the instance
// lock, which proves that no other process is writing them.
void removeLeftoverTemporaries(const std::filesystem::path& target);

// Puts the bytes into the folder under `name`, or under name-2, name-3, ... (the number goes
// before the first ".json") when a file of that name exists. Never replaces anything.
// Returns the path used.
std::optional<std::filesystem::path> keepCopy(const std::filesystem::path& folder, const std::string& name,
                                              std::string_view bytes);

// Renames the file or directory to `name` in its folder (numbered like keepCopy when taken),
// never replacing anything.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& from, const std::string& name);

// Whether anything (file, directory, broken link) exists at the path.
bool exists(const std::filesystem::path& path);

// Makes the folder and its missing parents with mode 0700. 0 when the folder exists at the
// end, else the reason (an errno value) for callers that report it; others ignore it.
int makeFolder(const std::filesystem::path& folder);

}  // namespace SaveFiles
