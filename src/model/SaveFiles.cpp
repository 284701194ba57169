/*
 * Holds the save's file operations on POSIX and Linux calls. Writes go to a synced temporary file
 * beside the target and are then renamed into place, and the folder is synced so the rename lasts.
 * Copies and moves try name, name-2, and so on up to 1000, using rename without replacing. Where
 * the file system refuses that flag, they fall back to link or to a check before rename. Leftover
 * temporaries share the ".NAME." prefix, so they can be found and removed later.
 */
#include "model/SaveFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "model/FileDescriptor.h"

namespace SaveFiles {

namespace fs = std::filesystem;

namespace {

// Syncing the directory makes a rename in it durable; if the folder will not open, the sync is
// skipped quietly.
void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// A bare "state.json" has an empty parent, so the current directory is used.
fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// A synced temporary file in `folder` holding the bytes; empty on failure.
std::optional<fs::path> temporaryWith(const fs::path& folder, std::string_view prefix, std::string_view bytes) {
    // mkstemp needs a writable buffer ending in "XXXXXX"; it replaces those characters in place
    // and creates the file exclusively.
    std::string pattern = (folder / (std::string(prefix) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(::mkstemp(name.data()));
    if (fd.get() < 0) return std::nullopt;
    const fs::path path(name.data());
    // A partly written temporary is removed, and errno is restored so the caller sees the write's
    // error, not unlink's.
    if (!fd.writeAll(bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return std::nullopt;
    }
    return path;
}

// Renames without replacing: EEXIST when the target exists.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// numbered("cat.json", 3) is "cat-3.json", numbered("notes", 2) is "notes-2", and the first
// ".json" is used, so "a.json.bak" becomes "a-2.json.bak".
std::string numbered(const std::string& name, int n) {
    if (n == 1) return name;
    const auto dot = name.find(".json");
    const std::string number = std::to_string(n);
    if (dot == std::string::npos) return name + "-" + number;
    return name.substr(0, dot) + "-" + number + name.substr(dot);
}

constexpr int maxNumbered = 1000;

// A write's temporary sits beside its file as ".NAME." and mkstemp's six characters; leftovers
// are found by the same prefix.
std::string temporaryPrefix(const fs::path& target) {
    // For "/x/state.json" the prefix is ".state.json.".
    const std::string name = target.filename().string();
    return "." + name + ".";
}

// mkstemp's six characters.
bool isTemporarySuffix(std::string_view s) {
    if (s.size() != 6) return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

ReadResult read(const fs::path& path) {
    // O_NONBLOCK keeps a FIFO at the path from hanging the open; fstat then rejects anything that
    // is not a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return {errno == ENOENT ? ReadStatus::missing : ReadStatus::unreadable, {}};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > maxFileSize) {
        return {ReadStatus::unreadable, {}};
    }
    // The limit is passed again because the file can grow after fstat.
    std::optional<std::string> bytes = fd.readAll(maxFileSize);
    if (!bytes) return {ReadStatus::unreadable, {}};
    return {ReadStatus::ok, std::move(*bytes)};
}

bool writeAtomically(const fs::path& target, std::string_view bytes) {
    const fs::path folder = folderOf(target);
    const auto temporary = temporaryWith(folder, temporaryPrefix(target), bytes);
    if (!temporary) return false;
    // rename replaces the target in one step, so readers see either the old bytes or the new ones,
    // never a mix.
    if (::rename(temporary->c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary->c_str());
        errno = error;
        return false;
    }
    syncFolder(folder);
    return true;
}

void removeLeftoverTemporaries(const fs::path& target) {
    const fs::path folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    // The error_code form ends the loop quietly on any error, so a missing or unreadable folder
    // removes nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !isTemporarySuffix(std::string_view(name).substr(prefix.size()))) continue;
        struct stat info {};
        // lstat does not follow links, so a symlink or a file of another user with a matching name
        // is left alone.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        ::unlink(it->path().c_str());
    }
}

std::optional<fs::path> keepCopy(const fs::path& folder, const std::string& name, std::string_view bytes) {
    // The bytes are written and synced once, and only the name is retried.
    const auto temporary = temporaryWith(folder, ".keep.", bytes);
    if (!temporary) return std::nullopt;
    for (int n = 1; n <= maxNumbered; ++n) {
        const fs::path target = folder / numbered(name, n);
        int error = renameNoReplace(*temporary, target);
        if (error == EINVAL || error == ENOSYS) {
            // The file system refuses the flag: link fails with EEXIST just the same.
            error = ::link(temporary->c_str(), target.c_str()) == 0 ? 0 : errno;
            if (error == 0) ::unlink(temporary->c_str());
        }
        if (error == 0) {
            syncFolder(folder);
            return target;
        }
        // Any error other than a taken name stops the search; the temporary is removed either way.
        if (error != EEXIST) break;
    }
    ::unlink(temporary->c_str());
    return std::nullopt;
}

std::optional<fs::path> moveAside(const fs::path& from, const std::string& name) {
    const fs::path folder = folderOf(from);
    for (int n = 1; n <= maxNumbered; ++n) {
        const fs::path target = folder / numbered(name, n);
        int error = renameNoReplace(from, target);
        if (error == EINVAL || error == ENOSYS) {
            // A plain rename would replace a taken target, so existence is checked first and a
            // taken name counts as EEXIST.
            if (SaveFiles::exists(target)) {
                error = EEXIST;
            } else {
                error = ::rename(from.c_str(), target.c_str()) == 0 ? 0 : errno;
            }
        }
        if (error == 0) {
            syncFolder(folder);
            return target;
        }
        // Any other error ends the search at once, and after 1000 taken names the result is also
        // nullopt.
        if (error != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

bool exists(const fs::path& path) {
    struct stat info {};
    // lstat, so a broken symlink still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

int makeFolder(const fs::path& folder) {
    fs::path partial;
    int error = 0;
    // "/a/b" tries "/a" and then "/a/b", skipping the root. EEXIST is ignored, and the last other
    // error is kept.
    for (const fs::path& part : folder) {
        partial /= part;
        if (partial == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) error = errno;
    }
    struct stat info {};
    // The final stat decides the result. An existing directory gives 0 even when an earlier mkdir
    // failed, and a non-directory gives ENOTDIR.
    if (::stat(folder.c_str(), &info) != 0) return error ? error : errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace SaveFiles
