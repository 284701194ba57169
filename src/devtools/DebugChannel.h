#pragma once

#include <sys/types.h>

#include <ctime>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "devtools/DebugHooks.h"
#include "devtools/OutFolder.h"
#include "model/FileDescriptor.h"
#include "platform/Handles.h"

class World;

// The developer command channel: four times a second it looks for `cmd.txt` in the data folder,
// takes it away and runs its lines, one command each, against the world, the store and the
// user interface. Nothing answers on the channel; commands that write files write them under
// out/, and refusals are one line on stderr.
//
// The command file is outside input. Only a regular file of the user's, of at most 64 KiB, is
// taken, and only by renaming it to cmd.txt.run first, so a file is never run twice and a file
// still being written (writers rename a finished temporary file to cmd.txt) is never run half.
// A file that is not UTF-8 is kept as cmd.txt.rejected. Of the lines, at most 256 run, each of
// at most 1,024 bytes; one trailing CR and a leading byte-order mark are ignored. "quit" ends
// the file.
//
// Owns its poll timer: the channel stops polling when it goes, and must go before the world.
class DebugChannel {
public:
    // On the open data folder; starts polling at once.
    DebugChannel(World& world, FileDescriptor dataFolder, DebugHooks::Hooks hooks, std::ostream& log);
    ~DebugChannel();
    DebugChannel(const DebugChannel&) = delete;
    DebugChannel& operator=(const DebugChannel&) = delete;

    // One look at the command file; the timer calls it.
    void poll();
    // One command line, as a poll runs it; false when the lines after it must not run.
    bool run(std::string_view line);

    const OutFolder& out() const { return out_; }

    static constexpr double pollInterval = 0.25;
    static constexpr const char* commandFile = "cmd.txt";
    static constexpr const char* runningFile = "cmd.txt.run";
    static constexpr const char* rejectedFile = "cmd.txt.rejected";
    static constexpr std::size_t maxFileBytes = 64 * 1024;
    static constexpr std::size_t maxLines = 256;
    static constexpr std::size_t maxLineBytes = 1024;

private:
    // A command file as it lay in the folder, so that a refusal is said once per file.
    struct FileSeen {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileSeen& o) const {
            return device == o.device && inode == o.inode && size == o.size &&
                   modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
        }
    };

    // Says why cmd.txt is not run, unless it was said for the same file already.
    void refuse(std::string_view why);
    void runLines(std::string_view text);

    World& world_;
    FileDescriptor folder_;
    OutFolder out_;
    DebugHooks::Hooks hooks_;
    std::ostream& log_;
    std::optional<FileSeen> refused_;
    std::unique_ptr<platform::Timer> timer_;
};
