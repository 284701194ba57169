#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Taste.h"

// A food of the catalogue; the save refers to it by id.
struct Food {
    std::string id;
    std::string emoji;
    std::string name;
    std::string note;
    std::int64_t bites = 0;

    bool operator==(const Food&) const = default;

    // The twelve foods in catalogue order, the fish first.
    static const std::vector<Food>& all();
    static std::optional<Food> byID(std::string_view id);

    // A cat's taste from its DNA seed: the fish is always fine; of the other eleven, sorted
    // by stableHash(id, seed), the first two are loved and the last two refused. A food
    // that is not exactly a catalogue entry is fine.
    static Taste taste(const Food& food, std::uint32_t seed);
};

template <>
struct std::hash<Food> {
    std::size_t operator()(const Food& food) const noexcept;
};
