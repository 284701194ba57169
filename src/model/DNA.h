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

    // The size and girth factors the cat is drawn and moved with, kept within 0.5 to 2 and
    // 0.8 to 1.3 (1 when not a finite number), so that a hand-edited save can neither hide
    // the cat nor spread it over the screen. The saved values stay as they are.
    double clampedSizeFactor() const;
    double clampedChubby() const;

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
