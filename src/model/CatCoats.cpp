/*
 * Builds the catalogue of named coats once, on the first call to all, from a table of compact
 * entries, and answers lookups by id with a linear scan. Each entry supplies its own base,
 * marking, eye and nose colours and its five amounts. The white and point colours are filled in
 * here, so every stored CatCoat has all six colours. The four eye colours are function-local
 * statics that several entries reuse.
 */
#include "model/CatCoats.h"

namespace CatCoats {

namespace {

// Turns 0 to 255 channel bytes into the 0 to 1 doubles that RGB holds; 255 gives exactly 1.
RGB bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// One row of the table. It holds the colours that differ per coat and the five amounts in
// CatCoat's order; white and point are not part of a row.
struct Entry {
    const char* id;
    const char* name;
    Rarity rarity;
    const char* blurb;
    RGB base, marking, eye, nose;
    double stripes, whiteAmount, points, patches, furLength;
};

}  // namespace

// Each eye colour is a function-local static built on its first call and returned by reference
// from then on.
const RGB& amber() {
    static const RGB c = bytes(201, 162, 39);
    return c;
}
const RGB& green() {
    static const RGB c = bytes(143, 179, 57);
    return c;
}
const RGB& copper() {
    static const RGB c = bytes(200, 116, 43);
    return c;
}
const RGB& blue() {
    static const RGB c = bytes(111, 168, 220);
    return c;
}

const std::vector<Named>& all() {
    // The lambda runs once, on the first call, under C++'s guarantee for static initialisation.
    // Every later call returns the same vector.
    static const std::vector<Named> list = [] {
        const Entry entries[] = {
            {"cat_ginger", "Ginger Tabby", Rarity::common,
             "Convinced that everything on your desk is food, or will be shortly.", bytes(201, 140, 80),
             bytes(138, 84, 40), amber(), bytes(217, 140, 140), 1, 0.34, 0, 0, 1},
            {"cat_brown", "Brown Tabby", Rarity::common, "The original cat. Looks at your keyboard like it's prey.",
             bytes(134, 115, 90), bytes(36, 27, 19), green(), bytes(181, 114, 106), 1, 0.16, 0, 0, 1},
            {"cat_silver", "Silver Tabby", Rarity::uncommon,
             "Elegant, aloof, and has knocked over everything you've ever loved.", bytes(181, 181, 178),
             bytes(61, 61, 64), green(), bytes(196, 138, 134), 1, 0.22, 0, 0, 1},
            {"cat_tuxedo", "Tuxedo", Rarity::common, "Always dressed for the occasion. The occasion is dinner.",
             bytes(31, 29, 32), bytes(20, 19, 22), amber(), bytes(58, 46, 48), 0, 0.62, 0, 0, 1},
            {"cat_black", "Midnight", Rarity::uncommon,
             "Mostly a pair of eyes. Walks across your screen at the worst moment.", bytes(26, 25, 28),
             bytes(18, 17, 20), bytes(216, 180, 58), bytes(42, 36, 40), 0, 0, 0, 0, 1},
            {"cat_grey", "Grey", Rarity::uncommon, "Plush, quiet and smug. Has a permanent slight smile.",
             bytes(116, 118, 127), bytes(92, 94, 102), copper(), bytes(110, 106, 114), 0, 0, 0, 0, 1.15},
            {"cat_white", "Snowball", Rarity::rare, "Leaves a little of itself on everything you own.",
             bytes(239, 235, 227), bytes(218, 213, 203), blue(), bytes(232, 166, 166), 0, 1, 0, 0, 1.3},
            {"cat_cream", "Cream", Rarity::uncommon, "Soft as it looks. Knows it.", bytes(221, 190, 150),
             bytes(185, 143, 96), copper(), bytes(219, 156, 146), 0.7, 0.25, 0, 0, 1},
            {"cat_calico", "Calico", Rarity::rare, "Three colours and strong opinions about all of them.",
             bytes(201, 130, 63), bytes(31, 27, 27), green(), bytes(217, 140, 140), 0, 0.62, 0, 1, 1},
            {"cat_tortie", "Tortoiseshell", Rarity::rare,
             "Looks like spilled coffee. Has the attitude of spilled coffee.", bytes(138, 79, 34),
             bytes(23, 19, 15), amber(), bytes(75, 46, 42), 0, 0, 0, 2, 1},
            {"cat_siamese", "Siamese", Rarity::rare, "Will tell you about it, at length, at 4am.",
             bytes(229, 214, 190), bytes(200, 183, 156), bytes(90, 160, 224), bytes(74, 58, 54), 0, 0, 1, 0, 1},
            {"cat_longhair", "Longhair", Rarity::legendary, "Big, shaggy and gentle. Technically a small lion.",
             bytes(128, 98, 67), bytes(51, 36, 26), amber(), bytes(165, 97, 90), 1, 0.42, 0, 0, 2.6},
        };
        std::vector<Named> out;
        for (const Entry& e : entries) {
            // Every entry shares the white; the Siamese has its own point colour.
            const RGB point = std::string_view(e.id) == "cat_siamese" ? bytes(59, 44, 37) : bytes(58, 42, 34);
            // The braces follow CatCoat's field order: base, marking, white, eye, nose, point,
            // then stripes, whiteAmount, points, patches and furLength. Entry lists eye and nose
            // before any white, so each value is placed here by position with care.
            const CatCoat coat{e.base,    e.marking,     bytes(246, 242, 234), e.eye,    e.nose,  point,
                               e.stripes, e.whiteAmount, e.points,             e.patches, e.furLength};
            // Named's order is id, name, blurb, rarity, while Entry keeps rarity before blurb;
            // these braces follow Named.
            out.push_back({e.id, e.name, e.blurb, e.rarity, coat});
        }
        return out;
    }();
    return list;
}

// Returns a copy of the matching entry, not a reference into the catalogue. An empty or unknown id
// scans all twelve entries and gives nullopt.
std::optional<Named> byID(std::string_view id) {
    for (const Named& entry : all()) {
        if (entry.id == id) return entry;
    }
    return std::nullopt;
}

}  // namespace CatCoats
