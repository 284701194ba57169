#include <gtest/gtest.h>

#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "model/StableHash.h"
#include "model/SystemRandom.h"
#include "model/ScriptedWords.h"

namespace {

TEST(StableHash, GoldenValues) {
    EXPECT_EQ(stableHash("abc", 0), 0xE71FA2190541574Bull);
    EXPECT_EQ(stableHash("", 7), 0xCBF29CE484222322ull);
    EXPECT_EQ(stableHash("\xC3\xA9", 0), 0x0AC21707B7181E01ull);
}

TEST(SeededRNG, GoldenSequence) {
    EXPECT_EQ(SeededRNG(1).next(), 0x910A2DEC89025CC1ull);
    SeededRNG zero(0), basis(0x9E3779B97F4A7C15ull);
    EXPECT_EQ(zero.next(), 0x6E789E6AA1B965F4ull);
    basis.next();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(zero.next(), basis.next());
}

TEST(Draw, WordsAndResults) {
    {  // a Lemire rejection redraws: n = 3, word 0 gives low 0 < t = 1
        ScriptedWords g{{0, ~0ull}};
        EXPECT_EQ(Draw::below(g, 3), 2u);
        EXPECT_EQ(g.taken, 2u);
    }
    {  // the 32-bit draw reads the low 32 bits
        ScriptedWords g{{0xFFFFFFFF00000000ull | 0x80000001ull}};
        EXPECT_EQ(Draw::below32(g, 10), 5u);
    }
    {  // the top word on a closed float range is exactly b, in one word
        ScriptedWords g{{~0ull}};
        EXPECT_EQ(Draw::closed(g, 0.15, 1.0), 1.0);
        EXPECT_EQ(g.taken, 1u);
    }
    {  // word 2^63 lands in the middle
        ScriptedWords g{{1ull << 63}};
        EXPECT_EQ(Draw::closed(g, 0.75, 1.25), 1.0);
    }
    {  // a half-open draw that rounds to b takes a second word
        ScriptedWords g{{0x1FFFFFFFFFFFFFull, 0}};
        EXPECT_EQ(Draw::halfOpen(g, 1e16, 1e16 + 2), 1e16);
        EXPECT_EQ(g.taken, 2u);
    }
    {  // a closed range over the whole type returns the raw word, truncated
        ScriptedWords g{{0x123456789ABCDEF0ull}};
        EXPECT_EQ(Draw::closed<std::int32_t>(g, INT32_MIN, INT32_MAX), std::int32_t(0x9ABCDEF0u));
    }
    {  // boolean: true exactly when bit 17 is clear
        ScriptedWords g{{0, 1ull << 17}};
        EXPECT_TRUE(Draw::boolean(g));
        EXPECT_FALSE(Draw::boolean(g));
    }
}

TEST(SystemRandom, OverrideRestores) {
    const SeededRNG before = systemRandom();
    {
        SystemRandomOverride fixed(1);
        EXPECT_EQ(systemRandom().next(), 0x910A2DEC89025CC1ull);
    }
    EXPECT_EQ(systemRandom(), before);
}

}  // namespace
