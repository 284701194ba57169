/*
 * Supplies the collar's preset colour list, its JSON form and a hash over its colour and charm.
 */
#include "model/Collar.h"

#include "model/HashCombine.h"

const std::vector<RGB>& Collar::colors() {
    static const std::vector<RGB> list = [] {
        // Eight rows of 0 to 255 bytes, each divided by 255 into the 0 to 1 channels of RGB. The
        // list is built once, on the first call.
        const int bytes[8][3] = {{200, 55, 45},  {229, 138, 43}, {232, 197, 71},  {63, 154, 92},
                                 {47, 125, 209}, {108, 74, 182}, {226, 109, 158}, {43, 42, 51}};
        std::vector<RGB> out;
        for (const auto& c : bytes) out.push_back({c[0] / 255.0, c[1] / 255.0, c[2] / 255.0});
        return out;
    }();
    return list;
}

Json::Value Collar::toJson() const { return {{"color", color.toJson()}, {"charm", Json::enumValue(charm)}}; }

Collar Collar::fromJson(const Json::Value& v) {
    Json::requireObject(v, "Collar");
    // Both keys are required. The braces follow Collar's order, colour then charm.
    return {RGB::fromJson(Json::reqField(v, "color")), Json::reqEnum<Charm>(v, "charm")};
}

std::size_t std::hash<Collar>::operator()(const Collar& c) const noexcept {
    std::size_t seed = std::hash<RGB>{}(c.color);
    // The charm enters the hash as its position in the enum, from 0 for none to 3 for star.
    HashCombine::mix(seed, static_cast<std::size_t>(c.charm));
    return seed;
}
