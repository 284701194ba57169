#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TrustStage.h"

// A desk object of the catalogue; placed ones are saved as PlacedObject.
struct DeskObject {
    enum class Use { sitIn, sleepOn, scratch, drink, nibble, bask, watch, knockOver };

    std::string id;
    std::string emoji;
    std::string name;
    std::string note;
    Use use = Use::sitIn;
    double width = 1;      // size factor of the item
    bool isDrawn = false;  // drawn from the program's own art instead of its emoji
    TrustStage from = TrustStage::visitor;  // the stage from which the cat uses it

    bool operator==(const DeskObject&) const = default;

    static const std::vector<DeskObject>& all();
    static std::optional<DeskObject> byID(std::string_view id);
};

template <>
struct std::hash<DeskObject> {
    std::size_t operator()(const DeskObject& object) const noexcept;
};
