#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks of a normal start. Options are whole, case-sensitive arguments;
// a value is the argument right after the option's first occurrence; anything unknown is
// ignored.
struct LaunchPlan {
    // `--profile NAME`: the data folder "Mewbarrow-NAME" and the developer channel on.
    std::optional<std::string> profile;
    // The name after `--profile` is not a valid profile name: the start is refused, so a typo
    // never falls back to the user's real save.
    bool profileRefused = false;
    // `--autostart`: started at login; nothing opens at launch, and a copy already running is
    // left alone.
    bool autostart = false;
};

// Reads the arguments as the process got them, the program path first. Pure.
LaunchPlan parseLaunch(const std::vector<std::string>& arguments);
