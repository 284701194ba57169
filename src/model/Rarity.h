#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// How rare a named coat is; saved as its raw string.
enum class Rarity { common, uncommon, rare, legendary };

template <>
struct EnumNames<Rarity> {
    static constexpr std::array<std::string_view, 4> names{"common", "uncommon", "rare", "legendary"};
};

// How often strays get a coat of this rarity, out of the catalogue's total weight.
constexpr double rarityWeight(Rarity rarity) {
    switch (rarity) {
        case Rarity::common: return 60;
        case Rarity::uncommon: return 28;
        case Rarity::rare: return 10;
        case Rarity::legendary: return 2;
    }
    return 0;
}
