#pragma once

#include <string>
#include <string_view>

#include "model/FileDescriptor.h"

// The one place the developer channel writes files: the folder out/ in the data folder. A path
// from a command is a name under it, 1 to 4 components of letters, digits, '.', '_' and '-'
// (never "." or ".."), at most 200 bytes, so no command can reach the save, the command file or
// anything outside. Every step is taken relative to the data folder's descriptor, opened once,
// and no symbolic link is followed. Main thread only.
class OutFolder {
public:
    // What a write came to: `why` says what went wrong, for one line on stderr.
    struct Outcome {
        bool ok = false;
        std::string why;
        explicit operator bool() const { return ok; }
    };

    // On the data folder's descriptor, which it keeps a duplicate of.
    explicit OutFolder(int dataFolder);

    // Whether `path` is an acceptable name under out/.
    static bool acceptable(std::string_view path);

    // Replaces the file with the bytes: they go to a new temporary file beside it, which is
    // then renamed over the name (a link of that name is replaced, never followed). The out/
    // folder and missing folders on the way are made, mode 0700.
    Outcome replace(std::string_view path, std::string_view bytes) const;
    // Appends the bytes to an existing regular file (opened without blocking, so a FIFO never
    // stalls the caller), or makes the file with them as replace() does.
    Outcome append(std::string_view path, std::string_view bytes) const;
    // A new empty file in place of whatever had the name, made as replace() makes one, open
    // for writing; none (and `why` in `outcome`) when it cannot be made.
    FileDescriptor create(std::string_view path, Outcome* outcome = nullptr) const;
    // The folder of that name, made with its parents (mode 0700) when missing, open; none when
    // the name is refused or a link or non-folder stands in the way.
    FileDescriptor folder(std::string_view path, Outcome* outcome = nullptr) const;

    // Replaces `name` in the open folder with the bytes through a temporary file beside it.
    static Outcome replaceIn(int folder, const std::string& name, std::string_view bytes);

    static constexpr std::size_t maxPathBytes = 200;
    static constexpr int maxComponents = 4;

private:
    struct Place {
        FileDescriptor folder;  // the folder holding the file
        std::string name;       // the file's name in it
        std::string why;        // when there is no folder
    };
    // Opens, making them as needed, out/ and the folders of the path; refuses a bad path and
    // a link or non-folder on the way.
    Place resolve(std::string_view path) const;
    // A new temporary file in the folder holding the bytes, renamed to `name`; the open file,
    // or none when any step fails (the temporary file is then gone).
    static FileDescriptor made(int folder, const std::string& name, std::string_view bytes, std::string* why);

    FileDescriptor data_;
};
