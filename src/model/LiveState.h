#pragma once

#include <optional>
#include <string>

// What the views must know of the running world. Never saved; only the world writes it.
struct LiveState {
    std::optional<std::string> placing;    // name of what the next desktop click puts down
    std::optional<std::string> cursorToy;  // name of the toy following the pointer
    bool catIsHere = false;
    bool isHidden = false;

    bool operator==(const LiveState&) const = default;
};
