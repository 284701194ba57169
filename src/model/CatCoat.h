#pragma once

#include <cstddef>
#include <functional>

#include "model/Json.h"
#include "model/RGB.h"

// The coat's colours and amounts that the body builder and fur shaders paint. The record
// never clamps its amounts.
struct CatCoat {
    RGB base;
    RGB marking;
    RGB white;
    RGB eye;
    RGB nose;
    RGB point;
    double stripes = 0;
    double whiteAmount = 0;
    double points = 0;
    double patches = 0;    // 0 none, 1 calico, 2 tortoiseshell brindle
    double furLength = 1;  // 1 normal

    bool operator==(const CatCoat&) const = default;

    Json::Value toJson() const;
    static CatCoat fromJson(const Json::Value& value);
};

// Over all eleven fields in declaration order; stable within the process.
template <>
struct std::hash<CatCoat> {
    std::size_t operator()(const CatCoat& coat) const noexcept;
};
