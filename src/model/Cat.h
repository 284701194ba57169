#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/CatCoat.h"
#include "model/Collar.h"
#include "model/DNA.h"
#include "model/Date.h"
#include "model/Json.h"
#include "model/LifeStage.h"
#include "model/Mind.h"
#include "model/Uuid.h"

// The one cat's record. A plain aggregate, built memberwise.
struct Cat {
    Uuid id;
    std::optional<std::string> name;  // none until named
    DNA dna;
    LifeStage stage = LifeStage::teen;
    double trust = 0;  // 0 to 100, kept there by GameState::record; not clamped on decode
    Date metOn{};
    std::int64_t strokes = 0;
    std::int64_t treats = 0;
    std::int64_t plays = 0;
    std::optional<Collar> collar;
    // The looks it arrived with, stored before its looks are first changed.
    std::optional<CatCoat> strayCoat;
    std::optional<std::string> straySpecies;
    std::optional<Mind> mind;  // none counts everywhere as Mind()

    bool operator==(const Cat&) const = default;

    // Which day of the acquaintance `now` falls on in the local calendar: the day of
    // meeting is 1; a `now` before that day gives 0 or less.
    std::int64_t daysKnown(Date now) const;

    Json::Value toJson() const;
    static Cat fromJson(const Json::Value& value);
};
