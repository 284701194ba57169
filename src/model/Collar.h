#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "model/EnumNames.h"
#include "model/Json.h"
#include "model/RGB.h"

// The collar's band colour and charm; saved inside the cat. A charm of `none` is a collar
// without a charm, not a missing collar.
struct Collar {
    enum class Charm { none, bell, heart, star };

    RGB color;
    Charm charm = Charm::none;

    bool operator==(const Collar&) const = default;

    // The eight preset colours offered on the looks page, in order.
    static const std::vector<RGB>& colors();

    Json::Value toJson() const;
    static Collar fromJson(const Json::Value& value);
};

template <>
struct EnumNames<Collar::Charm> {
    static constexpr std::array<std::string_view, 4> names{"none", "bell", "heart", "star"};
};

template <>
struct std::hash<Collar> {
    std::size_t operator()(const Collar& collar) const noexcept;
};
