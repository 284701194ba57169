/*
 * Confines developer file writes to out/, working from a duplicate of the data folder's
 * descriptor. resolve checks a path's syntax with acceptable, then opens or makes out/ and each
 * folder on the path with openat, and returns the last folder and the file name. replace and
 * create put new content in place through made, which creates an exclusive temporary file beside
 * the target and renames it over the name, so a reader sees either the old file or the whole new
 * one. append writes into an existing regular file in place and falls back to made only when the
 * file is missing.
 */
#include "devtools/OutFolder.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only ASCII letters, digits, '.', '_' and '-' pass. Slashes are split off before this check, and
// spaces and any byte above 127 are refused.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Splits on every '/', keeping empty pieces: "a//b" gives a, "", b, and "a/" gives a, "".
// acceptable then refuses those empty pieces.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// The folder `name` in `parent`, made when missing; a link or anything but a folder is refused.
FileDescriptor openFolder(int parent, const std::string& name) {
    // EEXIST is let through because the name may already be a folder. Whether it really is a
    // folder and not a link is decided by openat, through O_DIRECTORY and O_NOFOLLOW.
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return FileDescriptor();
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Reads errno as the failing call left it, so it must be called before anything else that can
// change errno.
std::string failed(std::string_view what, std::string_view path) {
    return std::string(what) + " out/" + std::string(path) + ": " + std::strerror(errno);
}

}  // namespace

// F_DUPFD_CLOEXEC gives this object its own descriptor, independent of the caller's. If the
// duplicate fails, data_ is invalid and every resolve reports that the data folder is not open.
OutFolder::OutFolder(int dataFolder) : data_(::fcntl(dataFolder, F_DUPFD_CLOEXEC, 0)) {}

bool OutFolder::acceptable(std::string_view path) {
    if (path.empty() || path.size() > maxPathBytes) return false;
    const std::vector<std::string_view> parts = components(path);
    // For example, "a/b/c/d/e" has five parts and fails here even though each part is a valid
    // name.
    if (parts.size() > static_cast<std::size_t>(maxComponents)) return false;
    for (const std::string_view part : parts) {
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part)
            if (!nameCharacter(c)) return false;
    }
    return true;
}

OutFolder::Place OutFolder::resolve(std::string_view path) const {
    Place place;
    if (!acceptable(path)) {
        place.why.append("'").append(path).append(
            "' is not a name under out/ (1 to 4 parts of letters, digits, '.', '_' and '-', at most 200 bytes)");
        return place;
    }
    if (!data_.valid()) {
        place.why = "the data folder is not open";
        return place;
    }
    // out/ itself is made on first use. The empty path argument makes the message read "cannot
    // open out/: …".
    FileDescriptor folder = openFolder(data_.get(), "out");
    if (!folder.valid()) {
        place.why = failed("cannot open", "");
        return place;
    }
    const std::vector<std::string_view> parts = components(path);
    // Every component but the last is a folder, made if missing. With "logs/x.txt" only logs is
    // opened, and each opened folder becomes the parent of the next step.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        folder = openFolder(folder.get(), std::string(parts[i]));
        if (!folder.valid()) {
            place.why = failed("cannot open the folder of", path);
            return place;
        }
    }
    place.folder = std::move(folder);
    place.name = std::string(parts.back());
    return place;
}

FileDescriptor OutFolder::made(int folder, const std::string& name, std::string_view bytes, std::string* why) {
    // A name of our own beside the target, never an existing file.
    std::string temporary;
    FileDescriptor file;
    // Up to 100 names are tried, differing only in the attempt number, while the process id keeps
    // two running copies apart. Only EEXIST moves on to the next name; any other error stops at
    // once.
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        // For example, perf.txt in process 4242 first tries ".perf.txt.4242.0".
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        file = FileDescriptor(
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno != EEXIST) break;
    }
    if (!file.valid()) {
        *why = std::string("cannot make a temporary file for ") + name + ": " + std::strerror(errno);
        return file;
    }
    // The rename is what makes the new content visible under the name. If writing or renaming
    // fails, the temporary file is unlinked, so no dot file is left behind.
    if (!file.writeAll(bytes) || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        *why = std::string("cannot write ") + name + ": " + std::strerror(errno);
        ::unlinkat(folder, temporary.c_str(), 0);
        return FileDescriptor();
    }
    // The returned descriptor stays open on the renamed file, so create can hand it out for later
    // writes.
    return file;
}

OutFolder::Outcome OutFolder::replaceIn(int folder, const std::string& name, std::string_view bytes) {
    std::string why;
    FileDescriptor file = made(folder, name, bytes, &why);
    if (!file.valid()) return {false, why};
    // The rename is done; a failed close loses nothing that a reader of the name would see
    // differently, but it is said.
    if (!file.close()) return {false, "cannot close " + name + ": " + std::strerror(errno)};
    return {true, {}};
}

OutFolder::Outcome OutFolder::replace(std::string_view path, std::string_view bytes) const {
    Place place = resolve(path);
    if (!place.folder.valid()) return {false, place.why};
    std::string why;
    FileDescriptor file = made(place.folder.get(), place.name, bytes, &why);
    // The message from made is set aside here, and a generic one naming the path is returned
    // instead.
    if (!file.valid() || !file.close()) return {false, failed("cannot write", path)};
    return {true, {}};
}

OutFolder::Outcome OutFolder::append(std::string_view path, std::string_view bytes) const {
    Place place = resolve(path);
    if (!place.folder.valid()) return {false, place.why};
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the main thread;
    // O_NOFOLLOW: a link is never written through.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // The existing name is opened directly, with no temporary file, so earlier contents stay and
    // new bytes go to the end.
    FileDescriptor file(::openat(place.folder.get(), place.name.c_str(), flags));
    // Only a missing file falls back to made. Any other open failure is reported, such as a link
    // refused by O_NOFOLLOW or a FIFO with no reader under O_NONBLOCK.
    if (!file.valid() && errno == ENOENT) {
        std::string why;
        FileDescriptor fresh = made(place.folder.get(), place.name, bytes, &why);
        if (!fresh.valid() || !fresh.close()) return {false, failed("cannot write", path)};
        return {true, {}};
    }
    if (!file.valid()) return {false, failed("cannot open", path)};
    struct stat info {};
    // A FIFO that has a reader, or a device, would open fine, so the file type is checked before
    // any byte is written.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return {false, "out/" + std::string(path) + " is not a regular file"};
    if (!file.writeAll(bytes) || !file.close()) return {false, failed("cannot write", path)};
    return {true, {}};
}

FileDescriptor OutFolder::create(std::string_view path, Outcome* outcome) const {
    Place place = resolve(path);
    std::string why = place.why;
    FileDescriptor file;
    // With no bytes, made leaves an empty file already renamed into place. `why` starts as
    // resolve's reason, so a refused path still reports its cause.
    if (place.folder.valid()) file = made(place.folder.get(), place.name, {}, &why);
    if (outcome) *outcome = Outcome{file.valid(), file.valid() ? std::string() : why};
    return file;
}

FileDescriptor OutFolder::folder(std::string_view path, Outcome* outcome) const {
    Place place = resolve(path);
    FileDescriptor opened;
    if (place.folder.valid()) {
        // The last component is opened as a folder too, so folder("frames") gives out/frames
        // itself rather than its parent.
        opened = openFolder(place.folder.get(), place.name);
        if (!opened.valid()) place.why = failed("cannot open the folder", path);
    }
    if (outcome) *outcome = Outcome{opened.valid(), opened.valid() ? std::string() : place.why};
    return opened;
}
