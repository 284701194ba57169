#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/CatCoat.h"
#include "model/Json.h"
#include "model/SeededRNG.h"

// The cat's inherited traits.
struct DNA {
    std::string speciesID = "cat_ginger";  // the coat catalogue entry it came from
    double chubby = 1;                     // girth factor
    double sizeFactor = 1;                 // on the life stage's base size
    double voice = 1;                      // pitch factor of meows
    std::uint32_t seed = 1;                // source of temperament and tastes
    std::optional<CatCoat> coat;           // a DNA without a coat is not drawn

    bool operator==(const DNA&) const = default;

    // A new stray's genes: a catalogue coat by rarity with jittered colours, a seed, voice,
    // build and size. The same generator state always gives the same genes.
    static DNA stray(SeededRNG& rng);

    Json::Value toJson() const;
    static DNA fromJson(const Json::Value& value);
};

template <>
struct std::hash<DNA> {
    std::size_t operator()(const DNA& dna) const noexcept;
};
