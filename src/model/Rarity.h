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
