/*
 * Defines the fixed toy catalogue as a list built on first use, a linear lookup by id, and a hash
 * that mixes every field in declaration order. Because every field is mixed, the hash agrees with
 * the defaulted equality.
 */
#include "model/Toy.h"

#include "model/HashCombine.h"

const std::vector<Toy>& Toy::all() {
    // Built once on first call and shared afterwards; if an id were repeated, byID would only ever
    // find the earlier entry.
    static const std::vector<Toy> list{
        {"yarn", "🧶", "Ball of yarn", "Slow to roll, quick to unravel.", Toy::Style::thrown, 0.4, 1, 0.15, 20},
        {"tennis", "🎾", "Tennis ball", "Bounces a long way, and it knows it.", Toy::Style::thrown, 0.72, 1, 0.05, 20},
        {"beach", "🏐", "Big ball", "Bigger than it looks. Very nearly bigger than the cat.", Toy::Style::thrown, 0.6, 0.55, 0.15, 34},
        {"duck", "🦆", "Rubber duck", "Squeaks when it's hit.", Toy::Style::thrown, 0.5, 1, 0.15, 20},
        {"ribbon", "🎀", "Ribbon", "A cat's idea of a very dangerous snake.", Toy::Style::thrown, 0.1, 0.5, 0.8, 20},
        {"mouse", "🐁", "Wind-up mouse", "Runs off by itself. Offended it when it stopped.", Toy::Style::scurry, 0.2, 1, 0.15, 20},
        {"butterfly", "🦋", "Butterfly", "Stays just out of reach, mostly.", Toy::Style::flutter, 0.4, 0, 0, 18},
        {"feather", "🪶", "Feather", "Takes its time coming down.", Toy::Style::floaty, 0, 0.07, 1.5, 20},
        {"bubbles", "🫧", "Bubbles", "A mouthful of nothing, again and again.", Toy::Style::bubbles, 0, 0.035, 1.2, 16},
        {"laser", "🔴", "Laser dot", "Follows your cursor. Press Esc to put it away.", Toy::Style::laser, 0.4, 1, 0.15, 20},
        {"wand", "🪄", "Feather wand", "Dangles from your cursor. Press Esc to put it away.", Toy::Style::wand, 0.4, 1, 0.15, 20},
    };
    return list;
}

// Linear scan over the catalogue. It returns a copy, and none for an unknown id, including an
// empty one.
std::optional<Toy> Toy::byID(std::string_view id) {
    for (const Toy& toy : all()) {
        if (toy.id == id) return toy;
    }
    return std::nullopt;
}

std::size_t std::hash<Toy>::operator()(const Toy& t) const noexcept {
    std::size_t seed = 0;
    const std::hash<std::string> text;
    // Mixes the four strings in order, then the style's raw value, then the four doubles through
    // ofDouble. Toys that compare equal therefore hash equal.
    for (const std::string* s : {&t.id, &t.emoji, &t.name, &t.note}) HashCombine::mix(seed, text(*s));
    HashCombine::mix(seed, static_cast<std::size_t>(t.style));
    for (double x : {t.bounce, t.gravityScale, t.drag, t.radius}) HashCombine::mix(seed, HashCombine::ofDouble(x));
    return seed;
}
