#include "devtools/DebugChannel.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QStringDecoder>

#include "world/World.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut off
// at the end.
bool isUtf8(std::string_view text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

}  // namespace

std::unique_ptr<DebugChannel> DebugHooks::install(World& world, const std::filesystem::path& dataFolder, Hooks hooks,
                                                  std::ostream& log) {
    if (!enabled) return nullptr;
    FileDescriptor folder(::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        log << "Mewbarrow: developer channel off: cannot open " << dataFolder.string() << ": " << std::strerror(errno)
            << "\n";
        return nullptr;
    }
    // Every later step is taken from this descriptor, so a folder swapped after this check is
    // never followed.
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || info.st_uid != ::getuid()) {
        log << "Mewbarrow: developer channel off: " << dataFolder.string() << " is writable by others or not yours\n";
        return nullptr;
    }
    return std::make_unique<DebugChannel>(world, std::move(folder), std::move(hooks), log);
}

DebugChannel::DebugChannel(World& world, FileDescriptor dataFolder, DebugHooks::Hooks hooks, std::ostream& log)
    : world_(world), folder_(std::move(dataFolder)), out_(folder_.get()), hooks_(std::move(hooks)), log_(log) {
    timer_ = world_.desktop.repeating(pollInterval, 0, [this] { poll(); });
}

DebugChannel::~DebugChannel() = default;

void DebugChannel::refuse(std::string_view why) {
    std::optional<FileSeen> seen;
    struct stat info {};
    if (::fstatat(folder_.get(), commandFile, &info, AT_SYMLINK_NOFOLLOW) == 0)
        seen = FileSeen{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    if (seen && refused_ == seen) return;
    refused_ = seen;
    log_ << "Mewbarrow: cmd.txt not run: " << why << "\n";
}

void DebugChannel::poll() {
    const int folder = folder_.get();
    FileDescriptor file(::openat(folder, commandFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT) {
            refused_.reset();
            return;
        }
        refuse(errno == ELOOP ? std::string("it is a symbolic link")
                              : std::string("it cannot be opened: ") + std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return refuse(std::string("it cannot be looked at: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse("it is not a regular file");
    if (info.st_uid != ::getuid()) return refuse("it belongs to another user");
    if (static_cast<std::size_t>(info.st_size) > maxFileBytes) return refuse("it is larger than 64 KiB");
    // An empty file is left where it is.
    if (info.st_size == 0) return;
    // Taken away before it is read: a file that cannot be taken never runs, so it cannot run
    // again at every poll.
    if (::renameat(folder, commandFile, folder, runningFile) != 0)
        return refuse(std::string("it cannot be renamed to cmd.txt.run: ") + std::strerror(errno));
    refused_.reset();

    const std::optional<std::string> text = file.readAll(maxFileBytes);
    file = FileDescriptor();
    if (!text || !isUtf8(*text)) {
        // Kept for a look; never renamed back, which could replace a newer cmd.txt.
        ::renameat(folder, runningFile, folder, rejectedFile);
        log_ << "Mewbarrow: cmd.txt not run: " << (text ? "it is not UTF-8 text" : "it cannot be read in full")
             << "; kept as cmd.txt.rejected\n";
        return;
    }
    ::unlinkat(folder, runningFile, 0);
    runLines(*text);
}

void DebugChannel::runLines(std::string_view text) {
    // Some editors start a UTF-8 file with a byte-order mark; left in, it would be part of the
    // first command word and that command would not be known.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t taken = 0;
    std::size_t dropped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (taken == maxLines) {
            ++dropped;
            continue;
        }
        ++taken;
        if (line.size() > maxLineBytes) {
            log_ << "Mewbarrow: cmd.txt: a line of " << line.size() << " bytes skipped (at most " << maxLineBytes
                 << ")\n";
            continue;
        }
        if (!run(line)) return;
    }
    if (dropped > 0) log_ << "Mewbarrow: cmd.txt: " << dropped << " lines after the first " << maxLines << " dropped\n";
}
