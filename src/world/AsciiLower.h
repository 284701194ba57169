#pragma once

#include <string>
#include <string_view>

// The text with A-Z lowered and every other byte kept, whatever the user's locale: names of
// the catalogue go into sentences this way.
inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
