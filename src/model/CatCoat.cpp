/*
 * Serialises a coat as one JSON object of six colours and five amounts, reads it back with every
 * field required, and hashes it. fromJson starts from a default coat but overwrites all eleven
 * fields, so no default survives a successful read.
 */
#include "model/CatCoat.h"

#include "model/HashCombine.h"

Json::Value CatCoat::toJson() const {
    return {
        {"base", base.toJson()},
        {"marking", marking.toJson()},
        {"white", white.toJson()},
        {"eye", eye.toJson()},
        {"nose", nose.toJson()},
        {"point", point.toJson()},
        {"stripes", Json::number(stripes)},
        {"whiteAmount", Json::number(whiteAmount)},
        {"points", Json::number(points)},
        {"patches", Json::number(patches)},
        {"furLength", Json::number(furLength)},
    };
}

CatCoat CatCoat::fromJson(const Json::Value& v) {
    Json::requireObject(v, "CatCoat");
    CatCoat c;
    c.base = RGB::fromJson(Json::reqField(v, "base"));
    c.marking = RGB::fromJson(Json::reqField(v, "marking"));
    c.white = RGB::fromJson(Json::reqField(v, "white"));
    c.eye = RGB::fromJson(Json::reqField(v, "eye"));
    c.nose = RGB::fromJson(Json::reqField(v, "nose"));
    c.point = RGB::fromJson(Json::reqField(v, "point"));
    // The amounts are read exactly as stored, so any number a save holds reaches the shaders.
    c.stripes = Json::reqDouble(v, "stripes");
    c.whiteAmount = Json::reqDouble(v, "whiteAmount");
    c.points = Json::reqDouble(v, "points");
    c.patches = Json::reqDouble(v, "patches");
    c.furLength = Json::reqDouble(v, "furLength");
    return c;
}

// The seed starts at 0. The six colours enter through std::hash<RGB> and the five amounts through
// HashCombine::ofDouble, each folded in by HashCombine::mix.
std::size_t std::hash<CatCoat>::operator()(const CatCoat& c) const noexcept {
    std::size_t seed = 0;
    const std::hash<RGB> colour;
    for (const RGB* rgb : {&c.base, &c.marking, &c.white, &c.eye, &c.nose, &c.point}) {
        HashCombine::mix(seed, colour(*rgb));
    }
    for (double amount : {c.stripes, c.whiteAmount, c.points, c.patches, c.furLength}) {
        HashCombine::mix(seed, HashCombine::ofDouble(amount));
    }
    return seed;
}
