/*
 * Makes a stray's genes by drawing a catalogue coat weighted by rarity and jittering its colours.
 * It also clamps size and girth for use, and serialises and hashes the record. stray consumes the
 * generator in a fixed sequence of Draw calls: the coat pick, three each for base and marking,
 * then seed, voice and build. The same generator state therefore repeats the same cat.
 */
#include "model/DNA.h"

#include "model/CatCoats.h"
#include "model/ClampFinite.h"
#include "model/Draw.h"
#include "model/HashCombine.h"

namespace {

// Three draws: hue, saturation, value; the hue wraps, the others stop at 1.
RGB vary(const RGB& colour, SeededRNG& rng) {
    RGB::HSV hsv = colour.hsv();
    hsv.h = hsv.h + Draw::closed(rng, -0.012, 0.012);
    hsv.s = hsv.s * Draw::closed(rng, 0.92, 1.08);
    // Written as !(s < 1) so that a NaN saturation also becomes 1; the same test is applied to
    // value below.
    if (!(hsv.s < 1)) hsv.s = 1;
    hsv.v = hsv.v * Draw::closed(rng, 0.94, 1.06);
    if (!(hsv.v < 1)) hsv.v = 1;
    return RGB::fromHSV(hsv.h, hsv.s, hsv.v);
}

}  // namespace

// For example, sizeFactor 3 gives 2, 0.1 gives 0.5, and an infinity gives 1.
double DNA::clampedSizeFactor() const { return clampFinite(sizeFactor, 0.5, 2.0, 1.0); }

double DNA::clampedChubby() const { return clampFinite(chubby, 0.8, 1.3, 1.0); }

DNA DNA::stray(SeededRNG& rng) {
    const auto& coats = CatCoats::all();
    double total = 0;
    for (const auto& entry : coats) total += rarityWeight(entry.rarity);

    // r is drawn in [0, total) and walked down the catalogue, subtracting each weight until r is
    // at or below the current weight. r = 0 always picks the first entry, because 0 - w <= 0.
    double r = Draw::halfOpen(rng, 0.0, total);
    const CatCoats::Named* chosen = nullptr;
    for (const auto& entry : coats) {
        const double w = rarityWeight(entry.rarity);
        if (r - w <= 0) {
            chosen = &entry;
            break;
        }
        r = r - w;
    }
    if (!chosen) chosen = &coats.front();  // only through rounding

    CatCoat coat = chosen->coat;
    coat.base = vary(coat.base, rng);
    coat.marking = vary(coat.marking, rng);

    DNA dna;
    dna.seed = 1 + Draw::below32(rng, 0xFFFFFFFFu);
    dna.voice = Draw::closed(rng, 0.85, 1.2);
    dna.chubby = Draw::closed(rng, 0.94, 1.1);
    // Only the longhair starts larger; every other coat keeps a size factor of 1.
    dna.sizeFactor = chosen->id == "cat_longhair" ? 1.14 : 1.0;
    dna.speciesID = chosen->id;
    dna.coat = coat;
    return dna;
}

Json::Value DNA::toJson() const {
    Json::Value v{{"speciesID", speciesID},
                  {"chubby", Json::number(chubby)},
                  {"sizeFactor", Json::number(sizeFactor)},
                  {"voice", Json::number(voice)},
                  {"seed", seed}};
    if (coat) v["coat"] = coat->toJson();
    return v;
}

DNA DNA::fromJson(const Json::Value& v) {
    Json::requireObject(v, "DNA");
    DNA dna;
    dna.speciesID = Json::reqString(v, "speciesID");
    dna.chubby = Json::reqDouble(v, "chubby");
    dna.sizeFactor = Json::reqDouble(v, "sizeFactor");
    dna.voice = Json::reqDouble(v, "voice");
    // The seed is read as an unsigned 32-bit number, matching its field's type.
    dna.seed = Json::reqU32(v, "seed");
    dna.coat = Json::optRecord<CatCoat>(v, "coat");
    return dna;
}

std::size_t std::hash<DNA>::operator()(const DNA& d) const noexcept {
    std::size_t seed = std::hash<std::string>{}(d.speciesID);
    for (double x : {d.chubby, d.sizeFactor, d.voice}) HashCombine::mix(seed, HashCombine::ofDouble(x));
    HashCombine::mix(seed, d.seed);
    // Mixing whether a coat is present keeps a coatless DNA distinct from one whose coat hash adds
    // nothing.
    HashCombine::mix(seed, d.coat.has_value());
    if (d.coat) HashCombine::mix(seed, std::hash<CatCoat>{}(*d.coat));
    return seed;
}
