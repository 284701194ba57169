#pragma once

#include <array>
#include <string_view>

#include "model/EnumNames.h"

// How the cat is supported. The animator reads it and the cat actor keeps it; it lives here
// because behaviour depends on motion and not the other way round.
enum class Motion { grounded, airborne, held, clinging };

// Case names, as the motion trace writes them.
template <>
struct EnumNames<Motion> {
    static constexpr std::array<std::string_view, 4> names{"grounded", "airborne", "held", "clinging"};
};
