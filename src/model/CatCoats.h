#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/CatCoat.h"
#include "model/RGB.h"
#include "model/Rarity.h"

// The catalogue of named coats every stray is drawn from. Saved cats refer to an entry
// by its id, so ids never change.
namespace CatCoats {

struct Named {
    std::string id;
    std::string name;
    std::string blurb;
    Rarity rarity = Rarity::common;
    CatCoat coat;
};

const RGB& amber();
const RGB& green();
const RGB& copper();
const RGB& blue();

// The twelve entries in catalogue order.
const std::vector<Named>& all();

// Exact, case-sensitive match on id.
std::optional<Named> byID(std::string_view id);

}  // namespace CatCoats
