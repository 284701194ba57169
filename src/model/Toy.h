#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A toy of the catalogue; not saved.
struct Toy {
    enum class Style { thrown, scurry, flutter, floaty, bubbles, laser, wand };

    std::string id;
    std::string emoji;
    std::string name;
    std::string note;
    Style style = Style::thrown;
    double bounce = 0;        // fraction of speed kept on a bounce
    double gravityScale = 1;  // factor on gravity
    double drag = 0;
    double radius = 0;        // points

    // The laser and the wand follow the pointer instead of being put down.
    bool followsCursor() const { return style == Style::laser || style == Style::wand; }

    bool operator==(const Toy&) const = default;

    static const std::vector<Toy>& all();
    static std::optional<Toy> byID(std::string_view id);
};

template <>
struct std::hash<Toy> {
    std::size_t operator()(const Toy& toy) const noexcept;
};
