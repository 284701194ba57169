/*
 * Converts colours between RGB and HSV, with every component on a 0 to 1 scale, and saves, loads
 * and hashes them. hsv and fromHSV are meant as inverses of each other.
 */
#include "model/RGB.h"

#include <algorithm>
#include <cmath>

#include "model/HashCombine.h"

RGB::HSV RGB::hsv() const {
    const double v = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double d = v - lo;
    // A grey (all components equal) has no defined hue and gets 0; black also gets saturation 0
    // through the v != 0 test.
    double h = 0;
    if (d > 0) {
        // Tested in this order, so a tie between red and another component counts as red.
        double hp;
        if (v == r) {
            // Red's sector can come out negative. Take r = 1, g = 0, b = 0.5: the result is -0.5,
            // which gives h = -1/12 and, after the wrap below, 11/12.
            hp = std::fmod((g - b) / d, 6.0);
        } else if (v == g) {
            hp = (b - r) / d + 2;
        } else {
            hp = (r - g) / d + 4;
        }
        h = hp / 6;
        if (h < 0) h = h + 1;
    }
    const double s = v != 0 ? d / v : 0;
    return {h, s, v};
}

RGB RGB::fromHSV(double h, double s, double v) {
    // The hue is wrapped before scaling: h = 1.25 gives h' = 1.5, so sector i = 1 and f = 0.5.
    const double hp = (h - std::floor(h)) * 6;
    const int i = static_cast<int>(hp);
    const double f = hp - std::floor(hp);
    const double p = (1 - s) * v;
    const double q = (1 - f * s) * v;
    const double t = (1 - (1 - f) * s) * v;
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        // A hue just below 0 can round h' up to exactly 6; it lands here by design.
        default: return {v, p, q};
    }
}

Json::Value RGB::toJson() const {
    return {{"r", Json::number(r)}, {"g", Json::number(g)}, {"b", Json::number(b)}};
}

RGB RGB::fromJson(const Json::Value& value) {
    Json::requireObject(value, "RGB");
    return {Json::reqDouble(value, "r"), Json::reqDouble(value, "g"), Json::reqDouble(value, "b")};
}

// Mixes r, g and b in that fixed order, so a colour with its components swapped gets a different
// hash.
std::size_t std::hash<RGB>::operator()(const RGB& c) const noexcept {
    std::size_t seed = 0;
    HashCombine::mix(seed, HashCombine::ofDouble(c.r));
    HashCombine::mix(seed, HashCombine::ofDouble(c.g));
    HashCombine::mix(seed, HashCombine::ofDouble(c.b));
    return seed;
}
