/*
 * Tests DNA::stray, which builds a stray's DNA from a SeededRNG. The tests cover golden values for
 * fixed generator states, value ranges over many states, the JSON round trip, and the clamped
 * readers for size and chubbiness. The golden rows compare doubles exactly, so any change to the
 * order or number of draws, or to the arithmetic inside stray, breaks them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/DNA.h"

namespace {

// One expected stray per generator state. base and marking are optional because one row checks
// only the scalar fields.
struct Golden {
    std::uint64_t state;
    const char* species;
    std::uint32_t seed;
    double voice, chubby;
    std::optional<RGB> base, marking;
};

TEST(DNA, StrayGoldenTable) {
    const Golden rows[] = {
        {1, "cat_brown", 304579957, 0.9499280395389383, 1.067039456905969,
         RGB{0.521981553765713, 0.4489149717910965, 0.33766807764874773},
         RGB{0.14756920128165188, 0.10854228366007788, 0.07495255862127473}},
        {42, "cat_grey", 2661167012, 0.9689758636209572, 1.0389571306169816,
         RGB{0.4478961224694777, 0.4573195987867875, 0.48872731968556954},
         RGB{0.34636053768617237, 0.3570542427675458, 0.38648344929818484}},
        {0, "cat_grey", 1103727299, 1.1832107419787392, 1.0034348761006102, std::nullopt, std::nullopt},
    };
    // A fresh generator per row, so each row depends only on its own starting state.
    for (const Golden& row : rows) {
        SeededRNG rng(row.state);
        const DNA dna = DNA::stray(rng);
        EXPECT_EQ(dna.speciesID, row.species) << row.state;
        EXPECT_EQ(dna.seed, row.seed) << row.state;
        EXPECT_EQ(dna.voice, row.voice) << row.state;
        EXPECT_EQ(dna.chubby, row.chubby) << row.state;
        // None of the golden strays is a longhair, so each keeps a size factor of 1.
        EXPECT_EQ(dna.sizeFactor, 1.0);
        ASSERT_TRUE(dna.coat);
        if (row.base) {
            EXPECT_EQ(dna.coat->base, *row.base) << row.state;
            EXPECT_EQ(dna.coat->marking, *row.marking) << row.state;
        }
    }
}

TEST(DNA, StrayProperties) {
    int longhairs = 0;
    // Over 10,000 states, the same state must give equal DNA with equal hashes. The seed is never
    // 0, voice stays in 0.85–1.2 and chubby in 0.94–1.1.
    for (std::uint64_t state = 0; state < 10000; ++state) {
        SeededRNG a(state), b(state);
        const DNA dna = DNA::stray(a);
        const DNA again = DNA::stray(b);
        ASSERT_EQ(dna, again);
        ASSERT_EQ(std::hash<DNA>{}(dna), std::hash<DNA>{}(again));
        ASSERT_NE(dna.seed, 0u);
        ASSERT_GE(dna.voice, 0.85);
        ASSERT_LE(dna.voice, 1.2);
        ASSERT_GE(dna.chubby, 0.94);
        ASSERT_LE(dna.chubby, 1.1);
        // Only the longhair species gets the larger size factor, 1.14.
        ASSERT_EQ(dna.sizeFactor, dna.speciesID == "cat_longhair" ? 1.14 : 1.0);
        longhairs += dna.speciesID == "cat_longhair";
        // Every channel of the base and marking colours must stay within 0–1.
        for (const RGB& c : {dna.coat->base, dna.coat->marking}) {
            for (double x : {c.r, c.g, c.b}) {
                ASSERT_GE(x, 0) << state;
                ASSERT_LE(x, 1) << state;
            }
        }
    }
    // At least one longhair must turn up, so the 1.14 branch of the size check is actually
    // exercised.
    EXPECT_GT(longhairs, 0);
}

TEST(DNA, Json) {
    SeededRNG rng(7);
    const DNA dna = DNA::stray(rng);
    // Goes through text, dump then parse, so number formatting in the writer is part of the round
    // trip.
    EXPECT_EQ(DNA::fromJson(Json::Value::parse(dna.toJson().dump())), dna);
    // A default DNA has no coat, and the key is left out rather than written as null.
    EXPECT_FALSE(DNA().toJson().contains("coat"));
    EXPECT_EQ(DNA::fromJson(DNA().toJson()), DNA());
    // The default and a generated stray must hash differently.
    EXPECT_NE(std::hash<DNA>{}(DNA()), std::hash<DNA>{}(dna));
}

TEST(DNA, SizeAndBuildAreReadWithinTheirRanges) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The size factor is read within 0.5–2.0, for example 1e6 gives 2.0 and −3 gives 0.5. NaN and
    // infinity fall back to 1.0.
    for (const auto& [saved, used] : std::initializer_list<std::pair<double, double>>{
             {0, 0.5}, {-3, 0.5}, {1.0, 1.0}, {1.14, 1.14}, {1e6, 2.0}, {nan, 1.0}, {inf, 1.0}}) {
        DNA dna;
        dna.sizeFactor = saved;
        EXPECT_EQ(dna.clampedSizeFactor(), used) << saved;
    }
    for (const auto& [saved, used] : std::initializer_list<std::pair<double, double>>{
             {-1e308, 0.8}, {0.94, 0.94}, {1.1, 1.1}, {5, 1.3}, {nan, 1.0}, {-inf, 1.0}}) {
        DNA dna;
        dna.chubby = saved;
        EXPECT_EQ(dna.clampedChubby(), used) << saved;
    }
}

}  // namespace
