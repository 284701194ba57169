/*
 * Holds the fixed catalogue of desk objects, built once on first use, and looks entries up by id.
 * The hash mixes every field, matching the defaulted equality, so two objects that compare equal
 * always hash equal.
 */
#include "model/DeskObject.h"

#include "model/HashCombine.h"

const std::vector<DeskObject>& DeskObject::all() {
    // Fields in declaration order: id, emoji, name, note, use, width, isDrawn, from; the last
    // three make the size factor, the drawn flag and the first trust stage at which the cat uses
    // the object.
    static const std::vector<DeskObject> list{
        {"box", "📦", "Cardboard box", "If it fits, it sits.", DeskObject::Use::sitIn, 1.3, true, TrustStage::visitor},
        {"bed", "🛏️", "Cushion", "It'll nap here rather than on your windows.", DeskObject::Use::sleepOn, 1.35, true, TrustStage::visitor},
        {"post", "🪵", "Scratching post", "Better this than the corner of your screen.", DeskObject::Use::scratch, 0.5, true, TrustStage::visitor},
        {"water", "💧", "Water bowl", "Lapped at, walked through, ignored.", DeskObject::Use::drink, 0.65, true, TrustStage::visitor},
        {"sun", "☀️", "Patch of sun", "Sprawling space. Follows you nowhere.", DeskObject::Use::bask, 1.9, true, TrustStage::visitor},
        {"grass", "🌱", "Cat grass", "Nibbled, for reasons of its own.", DeskObject::Use::nibble, 0.55, false, TrustStage::visitor},
        {"goldfish", "🐠", "Goldfish", "Television, for cats.", DeskObject::Use::watch, 0.55, false, TrustStage::visitor},
        {"plant", "🪴", "Pot plant", "Put it near an edge and see what happens.", DeskObject::Use::knockOver, 0.65, false, TrustStage::regular},
        {"mug", "☕️", "Mug", "It'll wait until you're looking.", DeskObject::Use::knockOver, 0.45, false, TrustStage::regular},
        {"books", "📚", "Stack of books", "Heavy. It'll try anyway.", DeskObject::Use::knockOver, 0.6, false, TrustStage::regular},
    };
    return list;
}

// Linear search over the ten entries; returns a copy, or none for an unknown id.
std::optional<DeskObject> DeskObject::byID(std::string_view id) {
    for (const DeskObject& object : all()) {
        if (object.id == id) return object;
    }
    return std::nullopt;
}

std::size_t std::hash<DeskObject>::operator()(const DeskObject& d) const noexcept {
    std::size_t seed = 0;
    const std::hash<std::string> text;
    // The order of mixing is part of the result, so fields are always combined in declaration
    // order.
    for (const std::string* s : {&d.id, &d.emoji, &d.name, &d.note}) HashCombine::mix(seed, text(*s));
    HashCombine::mix(seed, static_cast<std::size_t>(d.use));
    // The width goes through HashCombine::ofDouble rather than a cast, so fractional sizes such as
    // 1.3 and 1.35 hash differently.
    HashCombine::mix(seed, HashCombine::ofDouble(d.width));
    HashCombine::mix(seed, d.isDrawn ? 1 : 0);
    HashCombine::mix(seed, static_cast<std::size_t>(d.from));
    return seed;
}
