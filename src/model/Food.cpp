/*
 * Holds the food catalogue, looks foods up by id, and derives a cat's tastes from its seed by a
 * seeded sort over the catalogue.
 */
#include "model/Food.h"

#include <algorithm>

#include "model/HashCombine.h"
#include "model/StableHash.h"

const std::vector<Food>& Food::all() {
    static const std::vector<Food> list{
        {"fish", "🐟", "Fish", "A safe bet with any stray.", 3},
        {"kibble", "🥣", "Kibble", "Dull, reliable, always eaten eventually.", 4},
        {"chicken", "🍗", "Chicken", "It will hear you open this from another room.", 3},
        {"shrimp", "🍤", "Shrimp", "Gone in two bites.", 2},
        {"sushi", "🍣", "Sushi", "It'll eat the fish and leave the rest.", 2},
        {"steak", "🥩", "Steak", "A lot of food for a small animal.", 5},
        {"egg", "🥚", "Boiled egg", "Rolls. It finds this suspicious.", 2},
        {"cheese", "🧀", "Cheese", "A tiny bit. Don't tell anyone.", 3},
        {"milk", "🥛", "Cat milk", "The kind that's meant for cats.", 4},
        {"tuna", "🥫", "Tuna", "Worth waiting by the cupboard for.", 3},
        {"ham", "🥓", "Ham", "It looks at you as if it was its idea.", 3},
        {"melon", "🍈", "Melon", "Some cats, inexplicably.", 3},
    };
    // The fish must stay first: taste compares against foods.front() to decide it is always fine.
    return list;
}

std::optional<Food> Food::byID(std::string_view id) {
    for (const Food& food : all()) {
        if (food.id == id) return food;
    }
    return std::nullopt;
}

Taste Food::taste(const Food& food, std::uint32_t seed) {
    const std::vector<Food>& foods = all();
    // Full equality over every field, so only the exact fish entry short-circuits here.
    if (food == foods.front()) return Taste::fine;
    std::vector<const Food*> order;
    for (std::size_t i = 1; i < foods.size(); ++i) order.push_back(&foods[i]);
    // Stable: foods with equal hashes keep catalogue order.
    std::stable_sort(order.begin(), order.end(), [seed](const Food* a, const Food* b) {
        return stableHash(a->id, seed) < stableHash(b->id, seed);
    });
    const std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compares every field, so an altered copy matches no entry and falls through to fine
        // below.
        if (*order[i] != food) continue;
        if (i < 2) return Taste::loved;
        if (i >= n - 2) return Taste::refused;
        return Taste::fine;
    }
    return Taste::fine;
}

std::size_t std::hash<Food>::operator()(const Food& f) const noexcept {
    std::size_t seed = 0;
    const std::hash<std::string> text;
    for (const std::string* s : {&f.id, &f.emoji, &f.name, &f.note}) HashCombine::mix(seed, text(*s));
    // The bite count is mixed after the four strings, covering every field the defaulted equality
    // compares.
    HashCombine::mix(seed, std::hash<std::int64_t>{}(f.bites));
    return seed;
}
