#pragma once

#include <cstddef>
#include <functional>

#include "model/Json.h"

// A colour of three components, each 0 to 1 by convention (not clamped here).
struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    struct HSV {
        double h = 0;  // 0 up to 1
        double s = 0;
        double v = 0;
        bool operator==(const HSV&) const = default;
    };

    HSV hsv() const;
    // Any finite hue wraps into [0, 1): 1.0 acts as 0.0 and -0.25 as 0.75.
    static RGB fromHSV(double h, double s, double v);

    bool operator==(const RGB&) const = default;

    Json::Value toJson() const;
    static RGB fromJson(const Json::Value& value);
};

template <>
struct std::hash<RGB> {
    std::size_t operator()(const RGB& c) const noexcept;
};
