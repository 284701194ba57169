/*
 * Checks the static catalogues of cat coats, foods, toys, desk objects, finds and collar colours
 * against fixed expectations. It covers lookups by id, list sizes and positions, unique ids, coat
 * colours and rarity weights, seeded food tastes, and the seeded choice of a find for a context.
 * Many checks pin exact indices or exact seeded results. Reordering a list, adding an entry or
 * changing how many values a pick draws from the generator will fail them even when the behaviour
 * still looks right.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/CatCoats.h"
#include "model/Collar.h"
#include "model/DeskObject.h"
#include "model/Find.h"
#include "model/FindContext.h"
#include "model/Food.h"
#include "model/Toy.h"

namespace {

// Turns 0–255 channel values into the 0–1 doubles that RGB holds. The coat checks use EXPECT_EQ,
// which compares exactly, so they pass only if the catalogue's doubles match r / 255.0 bit for
// bit.
RGB bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

template <class T>
bool uniqueIDs(const std::vector<T>& list) {
    std::set<std::string> ids;
    for (const T& entry : list) ids.insert(entry.id);
    return ids.size() == list.size();
}

TEST(Catalogue, Lookups) {
    ASSERT_TRUE(CatCoats::byID("cat_siamese"));
    // The siamese lookup must reach the entry stored at index 10 of all().
    EXPECT_EQ(CatCoats::byID("cat_siamese")->coat, CatCoats::all()[10].coat);
    // Lookup is case-sensitive, and an empty id finds nothing.
    EXPECT_FALSE(CatCoats::byID("CAT_SIAMESE"));
    EXPECT_FALSE(CatCoats::byID(""));
    // Saved cats store these ids: they must never change.
    const std::pair<std::size_t, const char*> frozenIDs[] = {
        {3, "cat_tuxedo"}, {4, "cat_black"}, {7, "cat_cream"}, {8, "cat_calico"}, {9, "cat_tortie"}};
    // Each frozen id is checked in both directions: the lookup by id reaches the entry at the
    // given index, and the entry at that index carries the id.
    for (const auto& [index, id] : frozenIDs) {
        ASSERT_TRUE(CatCoats::byID(id)) << id;
        EXPECT_EQ(CatCoats::byID(id)->name, CatCoats::all()[index].name) << id;
        EXPECT_EQ(CatCoats::all()[index].id, id);
    }
    // These positions are pinned by name only, so the entries around the frozen ids can be checked
    // without their ids.
    EXPECT_EQ(CatCoats::all()[1].name, "Brown Tabby");
    EXPECT_EQ(CatCoats::all()[2].name, "Silver Tabby");
    EXPECT_EQ(CatCoats::all()[5].name, "Grey");
    EXPECT_EQ(CatCoats::all()[11].name, "Longhair");
    // Each catalogue has its own ids: "laser" is a toy, so the desk-object lookup must not find
    // it.
    EXPECT_TRUE(Toy::byID("laser"));
    EXPECT_FALSE(DeskObject::byID("laser"));
    // Food lookup is case-sensitive as well: "ham" has 3 bites, and "Ham" finds nothing.
    EXPECT_EQ(Food::byID("ham")->bites, 3);
    EXPECT_FALSE(Food::byID("Ham"));
}

TEST(Catalogue, Invariants) {
    // Pins the count of each list, so adding or removing an entry anywhere must update these
    // numbers.
    EXPECT_EQ(CatCoats::all().size(), 12u);
    EXPECT_EQ(Food::all().size(), 12u);
    EXPECT_EQ(Toy::all().size(), 11u);
    EXPECT_EQ(DeskObject::all().size(), 10u);
    EXPECT_EQ(Find::all().size(), 28u);
    EXPECT_EQ(Collar::colors().size(), 8u);
    EXPECT_TRUE(uniqueIDs(CatCoats::all()));
    EXPECT_TRUE(uniqueIDs(Food::all()));
    EXPECT_TRUE(uniqueIDs(Toy::all()));
    EXPECT_TRUE(uniqueIDs(DeskObject::all()));
    EXPECT_TRUE(uniqueIDs(Find::all()));

    double total = 0;
    // The rarity weights of the twelve coats must add up to exactly 334. Changing one coat's
    // rarity or the weight table changes the sum.
    for (const auto& entry : CatCoats::all()) total += rarityWeight(entry.rarity);
    EXPECT_EQ(total, 334);

    EXPECT_EQ(Food::all().front().id, "fish");
    EXPECT_EQ(Food::all().front().note, "A safe bet with any stray.");
    EXPECT_EQ(Toy::all().front().name, "Ball of yarn");

    // Only the coats at indices 4 and 10 have eyes of their own. Every other coat must use one of
    // the four shared eye colours.
    const std::set<std::size_t> ownEyes{4, 10};
    const RGB namedEyes[] = {CatCoats::amber(), CatCoats::green(), CatCoats::copper(), CatCoats::blue()};
    for (std::size_t i = 0; i < CatCoats::all().size(); ++i) {
        const CatCoat& coat = CatCoats::all()[i].coat;
        const bool named = std::find(std::begin(namedEyes), std::end(namedEyes), coat.eye) != std::end(namedEyes);
        // Holds in both directions: a coat outside ownEyes whose eye is not one of the named
        // colours fails, and so does an own-eye coat that reuses a named colour.
        EXPECT_EQ(named, !ownEyes.contains(i)) << i;
        EXPECT_EQ(coat.white, bytes(246, 242, 234)) << i;
        // All coats share the white, and the point colour differs only at index 10.
        EXPECT_EQ(coat.point, i == 10 ? bytes(59, 44, 37) : bytes(58, 42, 34)) << i;
    }
    EXPECT_EQ(CatCoats::all()[4].coat.eye, bytes(216, 180, 58));
    EXPECT_EQ(CatCoats::all()[10].coat.eye, bytes(90, 160, 224));

    // The variation selector is part of the glyph.
    EXPECT_EQ(DeskObject::byID("bed")->emoji, "\xF0\x9F\x9B\x8F\xEF\xB8\x8F");
    // Emoji are compared as raw UTF-8 bytes, so the trailing selector bytes must be stored in the
    // catalogue too.
    EXPECT_EQ(Find::byID("pencil")->emoji, "\xE2\x9C\x8F\xEF\xB8\x8F");
}

TEST(Catalogue, FoodTaste) {
    // Taste depends only on the food and a 32-bit seed, so the same seed always gives the same
    // verdicts.
    const auto taste = [](const char* id, std::uint32_t seed) { return Food::taste(*Food::byID(id), seed); };
    EXPECT_EQ(taste("melon", 1), Taste::loved);
    EXPECT_EQ(taste("ham", 1), Taste::loved);
    EXPECT_EQ(taste("chicken", 1), Taste::refused);
    EXPECT_EQ(taste("shrimp", 1), Taste::refused);
    EXPECT_EQ(taste("steak", 1), Taste::fine);
    EXPECT_EQ(taste("chicken", 42), Taste::loved);
    EXPECT_EQ(taste("ham", 42), Taste::loved);
    EXPECT_EQ(taste("melon", 42), Taste::refused);
    EXPECT_EQ(taste("milk", 42), Taste::refused);

    // For every seed from 0 to 999, exactly two foods are loved and two refused, and the first
    // food (fish) is always fine.
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        int loved = 0, refused = 0;
        for (const Food& food : Food::all()) {
            const Taste t = Food::taste(food, seed);
            loved += t == Taste::loved;
            refused += t == Taste::refused;
        }
        ASSERT_EQ(loved, 2) << seed;
        ASSERT_EQ(refused, 2) << seed;
        ASSERT_EQ(Food::taste(Food::all().front(), seed), Taste::fine);
    }
    // Not a catalogue food: a fish with another note, and an unknown id.
    Food notQuiteFish = Food::all().front();
    // Changing only the note makes this food differ from the catalogue fish.
    notQuiteFish.note = "Another fish.";
    Food lookalike = *Food::byID("melon");
    // The copy keeps melon's id but changes the bites. It still comes out fine under seed 1, where
    // the catalogue melon is loved, so taste matches more than the id.
    lookalike.bites = 9;
    EXPECT_EQ(Food::taste(notQuiteFish, 1), Taste::fine);
    EXPECT_EQ(Food::taste(lookalike, 1), Taste::fine);  // the real melon is loved by seed 1
    EXPECT_EQ(Food::taste(Food{"cake", "", "Cake", "", 1}, 1), Taste::fine);
}

TEST(Catalogue, FindPick) {
    // The two contexts differ in app category and in the first boolean. Everything else is false.
    const FindContext codeAtNight{AppCategory::code, true, false, false};
    const FindContext otherByDay{AppCategory::other, false, false, false};
    const std::map<std::string, std::int64_t> emptyShelf;
    struct Row {
        FindContext context;
        std::uint64_t state;
        const char* expected;
    };
    // Pinned picks for a visitor with an empty shelf. They depend on the exact draws pick makes
    // from SeededRNG for each starting state.
    const Row rows[] = {
        {codeAtNight, 1, "bug"},
        {codeAtNight, 2, "bug"},
        {codeAtNight, 3, "moth"},
        {codeAtNight, 7, "bottlecap"},
        {otherByDay, 1, "pebble"},
    };
    for (const Row& row : rows) {
        SeededRNG rng(row.state);
        const auto find = row.context.pick(TrustStage::visitor, emptyShelf, rng);
        ASSERT_TRUE(find) << row.state;
        EXPECT_EQ(find->id, row.expected) << row.state;
    }
    {  // no special finds: no boolean, one word for the element
        SeededRNG rng(1);
        otherByDay.pick(TrustStage::visitor, emptyShelf, rng);
        // Pins how far pick advances the generator from state 1 for this context. One draw more or
        // fewer gives another state.
        EXPECT_EQ(rng.state, 0x9E3779B97F4A7C16ull);
    }
    {  // a stranger gets nothing and nothing is drawn
        SeededRNG rng(5);
        EXPECT_FALSE(codeAtNight.pick(TrustStage::stranger, emptyShelf, rng));
        // A stranger returns nothing before any draw, so the state is still the seed 5.
        EXPECT_EQ(rng.state, 5u);
    }
    {  // a shelf holding every eligible id, one with count 0, falls back to all eligible
        std::map<std::string, std::int64_t> full;
        for (const Find& f : Find::all()) {
            // Takes only the finds open to a visitor (from ≤ visitor) that can come from anywhere,
            // which is the pool otherByDay draws from.
            if (f.from <= TrustStage::visitor && f.source.kind == Find::Source::Kind::anywhere) full[f.id] = 1;
        }
        // An entry with count 0 still counts as present on the shelf. With every eligible id
        // present, pick falls back to the whole pool.
        full["bottlecap"] = 0;
        std::set<std::string> seen;
        for (std::uint64_t state = 1; state < 200; ++state) {
            SeededRNG rng(state);
            const auto find = otherByDay.pick(TrustStage::visitor, full, rng);
            ASSERT_TRUE(find);
            seen.insert(find->id);
        }
        EXPECT_TRUE(seen.contains("bottlecap"));
        // Seeing all eight ids over states 1 to 199 shows that the fallback pool holds all the
        // eligible finds, bottlecap among them.
        EXPECT_EQ(seen.size(), 8u);
    }
    {  // with one anywhere find left off the shelf, only it can come from the pool
        std::map<std::string, std::int64_t> shelf;
        for (const Find& f : Find::all()) {
            // Every catalogue find except leaf goes on the shelf, including finds that are not
            // from anywhere.
            if (f.id != "leaf") shelf[f.id] = 2;
        }
        for (std::uint64_t state = 1; state < 50; ++state) {
            SeededRNG rng(state);
            // At shadow stage, leaf is the only anywhere find missing from the shelf, so every one
            // of these states must pick it.
            EXPECT_EQ(otherByDay.pick(TrustStage::shadow, shelf, rng)->id, "leaf");
        }
    }
}

TEST(Catalogue, FindEqualityIsByID) {
    Find a = *Find::byID("duck");
    Find b = a;
    b.note = "different";
    // Equality and hashing use the id alone: b differs in its note but compares equal and hashes
    // the same.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Find>{}(a), std::hash<Find>{}(b));
}

}  // namespace
