#pragma once

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

class DebugChannel;
class ProgramWindows;
class World;

// The developer switch and the installation of the developer command channel. The switch lives
// in a library of its own so that the world can read it and the developer tools, which drive
// the world, can link the world without a cycle; `install` is defined with the channel.
struct DebugHooks {
    // True while the developer channel is on (a profile was given on the command line). The
    // world then keeps its tick statistics.
    static bool enabled;

    // The user interface the channel reaches. A missing hook makes its command say so on
    // stderr and do nothing.
    struct Hooks {
        std::function<void()> showPanel;
        // Opens the main window at the page of that word; an unknown or empty word opens it as
        // it was.
        std::function<void(const std::string& page)> showWindow;
        // Ends the program through its normal shutdown.
        std::function<void()> quit;
        // The program's own windows, for "windows" and "windowsnap".
        std::shared_ptr<const ProgramWindows> windows;
    };

    // Starts polling `<dataFolder>/cmd.txt` on the world's desktop, when `enabled` is set and
    // the folder is the user's own and writable by no one else; otherwise none (with one line
    // on `log` when the folder is refused). The caller keeps the channel, which must not
    // outlive the world: declared after it, it goes first.
    static std::unique_ptr<DebugChannel> install(World& world, const std::filesystem::path& dataFolder, Hooks hooks,
                                                 std::ostream& log = std::cerr);
};
