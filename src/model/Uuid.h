#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.h"

// A 16-byte identifier, written as upper-case 8-4-4-4-12 hexadecimal text.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Version 4 from two words of the system generator, so tests with a fixed generator
    // state repeat.
    static Uuid random();

    // Exactly 36 characters, hyphens at 8, 13, 18 and 23, hexadecimal digits (either case)
    // elsewhere; any version and variant bits. Anything else gives none.
    static std::optional<Uuid> parse(std::string_view text);

    std::string text() const;

    auto operator<=>(const Uuid&) const = default;

    Json::Value toJson() const { return text(); }
    static Uuid fromJson(const Json::Value& value);
};

template <>
struct std::hash<Uuid> {
    std::size_t operator()(const Uuid& id) const noexcept;
};
