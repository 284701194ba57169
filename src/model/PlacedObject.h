#pragma once

#include <string>

#include "model/Json.h"
#include "model/Uuid.h"

// A desk object the user has put out, saved with its position (global points, y up).
struct PlacedObject {
    Uuid id;
    std::string object;  // DeskObject id
    double x = 0;
    double y = 0;
    bool tipped = false;

    bool operator==(const PlacedObject&) const = default;

    Json::Value toJson() const;
    static PlacedObject fromJson(const Json::Value& value);
};
