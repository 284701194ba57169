#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// How a cat takes to a food; saved as its raw string.
enum class Taste { loved, fine, refused };

template <>
struct EnumNames<Taste> {
    static constexpr std::array<std::string_view, 3> names{"loved", "fine", "refused"};
};
