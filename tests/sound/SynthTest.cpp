/*
 * Pins the synthesizer with golden values: each effect's length, sample 1000, loudest sample and
 * its index, the purr, and each listed meow's hash and shape. Every render is also compared with a
 * second one, so any nondeterminism fails. expectFramed checks that all samples lie in −1...1 and
 * the last one is near zero. Further tests cover pitch, cache keys, extreme factors and the
 * short-text rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/Draw.h"
#include "model/SeededRNG.h"
#include "model/StableHash.h"
#include "sound/Synth.h"

namespace {

struct Peak {
    float value = 0;
    std::size_t index = 0;
};

// Keeps the first index of the largest absolute value, since only a strictly greater sample
// replaces it.
Peak peakOf(const std::vector<float>& samples) {
    Peak peak;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > peak.value) peak = {std::fabs(samples[i]), i};
    }
    return peak;
}

// frames is the render's length and at1000 is sample 1000. peak and peakIndex are what peakOf must
// return.
struct EffectRow {
    const char* name;
    SoundEffect effect;
    double pitch;
    std::size_t frames;
    double at1000;
    double peak;
    std::size_t peakIndex;
};

// Values derived from the recipes independently of this code.
const EffectRow effectRows[] = {
    {"chomp", SoundEffect::chomp, 1.0, 5733, 0.237274319, 1.0, 69},
    {"boing", SoundEffect::boing, 1.0, 11466, -0.150214597, 0.689441085, 60},
    {"pop", SoundEffect::pop, 1.0, 3969, 0.00169765, 0.790799856, 12},
    {"whoosh", SoundEffect::whoosh, 1.0, 13230, -0.009995502, 0.378136635, 7259},
    {"snore", SoundEffect::snore, 1.0, 35280, -0.015445356, 0.426428169, 15627},
    {"thud", SoundEffect::thud, 1.0, 6174, -0.048259045, 0.852718174, 90},
    {"bubble", SoundEffect::bubble, 1.0, 4410, -0.290973037, 0.499435216, 2161},
};

// Every sample within -1...1 and the last one faded out. The fade ends one sample short of
// zero, so a faster boing can still leave about 1e-4.
void expectFramed(const std::vector<float>& samples, float lastBound = 1e-4f) {
    // A failing ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_FALSE(samples.empty());
    for (float s : samples) ASSERT_LE(std::fabs(s), 1.0f);
    EXPECT_LT(std::fabs(samples.back()), lastBound);
}

TEST(Synth, EffectGoldenTable) {
    for (const EffectRow& row : effectRows) {
        SCOPED_TRACE(row.name);
        const auto samples = Synth::render(row.effect, row.pitch);
        ASSERT_EQ(samples.size(), row.frames);
        EXPECT_NEAR(samples[1000], row.at1000, 1e-6);
        const Peak peak = peakOf(samples);
        EXPECT_NEAR(peak.value, row.peak, 1e-6);
        EXPECT_EQ(peak.index, row.peakIndex);
        expectFramed(samples);
        EXPECT_EQ(samples, Synth::render(row.effect, row.pitch)) << "two renders differ";
    }
}

// Exactly five chomp samples sit at ±1. Boing's sign changes between neighbouring samples must
// number 215, give or take 3.
TEST(Synth, ChompClipsAndBoingSwings) {
    const auto chomp = Synth::render(SoundEffect::chomp, 1.0);
    EXPECT_EQ(std::count_if(chomp.begin(), chomp.end(), [](float s) { return std::fabs(s) == 1.0f; }), 5);
    const auto boing = Synth::render(SoundEffect::boing, 1.0);
    int crossings = 0;
    for (std::size_t i = 1; i < boing.size(); ++i) crossings += (boing[i - 1] < 0) != (boing[i] < 0);
    EXPECT_NEAR(crossings, 215, 3);
}

// Pitched renders may end up to 2e-4 from zero. Whoosh and snore give identical samples at pitch
// 0.5 and 1.7.
TEST(Synth, PitchMovesTheRecipesThatUseIt) {
    const struct {
        SoundEffect effect;
        double pitch;
        double at1000;
    } rows[] = {
        {SoundEffect::pop, 1.1, -0.00884612},   {SoundEffect::bubble, 0.55, -0.144184157},
        {SoundEffect::boing, 1.8, 0.493446261}, {SoundEffect::chomp, 1.2, -0.318073809},
        {SoundEffect::thud, 1.3, 0.495159507},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(soundEffectName(row.effect));
        const auto samples = Synth::render(row.effect, row.pitch);
        EXPECT_NEAR(samples[1000], row.at1000, 1e-6);
        expectFramed(samples, 2e-4f);
    }
    EXPECT_EQ(Synth::render(SoundEffect::whoosh, 0.5), Synth::render(SoundEffect::whoosh, 1.7));
    EXPECT_EQ(Synth::render(SoundEffect::snore, 0.5), Synth::render(SoundEffect::snore, 1.7));
}

// Pins the first three draws of Draw::closed over −1...1 from SeededRNG(42).
TEST(Synth, NoiseIsTheClosedDrawFromSeed42) {
    SeededRNG rng(42);
    EXPECT_DOUBLE_EQ(Draw::closed(rng, -1.0, 1.0), 0.48312975754364684);
    EXPECT_DOUBLE_EQ(Draw::closed(rng, -1.0, 1.0), -0.6801792142461598);
    EXPECT_DOUBLE_EQ(Draw::closed(rng, -1.0, 1.0), -0.44279773948972245);
}

// 57330 frames is 1.3 s at 44,100 Hz.
TEST(Synth, Purr) {
    const auto samples = Synth::purr();
    ASSERT_EQ(samples.size(), 57330u);
    EXPECT_NEAR(samples[1000], -0.000123156, 1e-6);
    const Peak peak = peakOf(samples);
    EXPECT_NEAR(peak.value, 0.411475211, 1e-6);
    EXPECT_EQ(peak.index, 27755u);
    expectFramed(samples);
    EXPECT_EQ(samples, Synth::purr());
}

// The key is the effect name plus pitch × 20 cut to an integer. For example 0.47 × 20 = 9.4 gives
// "snore-9", and 1e300 is held to 20 before scaling, which gives 400.
TEST(Synth, CacheKeys) {
    const struct {
        SoundEffect effect;
        double pitch;
        const char* key;
    } rows[] = {
        {SoundEffect::pop, 1.1, "pop-22"},       {SoundEffect::chomp, 1.0, "chomp-20"},
        {SoundEffect::bubble, 0.55, "bubble-11"}, {SoundEffect::thud, 0.7, "thud-14"},
        {SoundEffect::boing, 1.04, "boing-20"},   {SoundEffect::whoosh, 2.2, "whoosh-44"},
        {SoundEffect::snore, 0.47, "snore-9"},
        // Hand-edited voices: non-finite counts as 1, the rest is held to 0.05...20.
        {SoundEffect::chomp, 1e300, "chomp-400"}, {SoundEffect::chomp, -3.0, "chomp-1"},
        {SoundEffect::chomp, std::nan(""), "chomp-20"}, {SoundEffect::chomp, INFINITY, "chomp-20"},
    };
    for (const auto& row : rows) EXPECT_EQ(Synth::cacheKey(row.effect, row.pitch), row.key) << row.pitch;
}

// Zero, NaN, huge and negative factors must all yield finite samples, both for the meow on seed 7
// and for chomp.
TEST(Synth, ExtremeFactorsStayFinite) {
    for (double factor : {1e300, -1e300, 1e306, 0.0, std::nan("")}) {
        SCOPED_TRACE(factor);
        const auto meow = Synth::meow(7, factor, true);
        const auto chomp = Synth::render(SoundEffect::chomp, factor);
        for (float s : meow) ASSERT_TRUE(std::isfinite(s));
        for (float s : chomp) ASSERT_TRUE(std::isfinite(s));
    }
}

// hash is stableHash of the text with seed 0. duration, frequency, bend and tremolo are the
// expected MeowShape fields.
struct MeowRow {
    const char* text;
    double voice;
    std::uint64_t hash;
    double duration;
    double frequency;
    double bend;
    bool tremolo;
    std::size_t frames;
    double at1000;
};

const MeowRow meowRows[] = {
    {"mew", 1, 0x081D4A1917795170, 0.29406536178568754, 556.8460091924876, 0.33332435176968545, false, 12968,
     0.231304094},
    {"mrrp?", 1, 0x304A1627D3E1AEB9, 0.2283157926028687, 545.4727947950482, 0.2967032753848042, true, 10068,
     -0.004742871},
    {"mrrrrrrrrooooooooooooooow?", 1, 0x3339E3A975E06C9D, 0.7030245743080563, 489.5123629812634,
     0.35075210090218023, false, 31003, 0.152085856},
    {"hhhss", 0.8, 0xDBD816B655297CB5, 0.262295672260545, 443.06332064343826, 0.3556637195347748, true, 11567,
     -0.004785138},
    {"mrr", 1, 0x07DC5D191741DAC4, 0.2229647168780397, 525.0175967605278, 0.362890723605811, false, 9832,
     -0.045752808},
};

// The hash is checked first, so a stableHash change is reported apart from a shape change. Each
// row's frames is its duration × 44,100 rounded down, e.g. mew 0.29406536 × 44100 ≈ 12968.3 →
// 12968.
TEST(Synth, MeowTable) {
    for (const MeowRow& row : meowRows) {
        SCOPED_TRACE(row.text);
        const std::uint64_t hash = stableHash(row.text, 0);
        EXPECT_EQ(hash, row.hash);
        const bool isShort = Synth::isShortText(row.text);
        const Synth::MeowShape shape = Synth::meowShape(hash, row.voice, isShort);
        EXPECT_EQ(shape.duration, row.duration);
        EXPECT_EQ(shape.bend, row.bend);
        EXPECT_NEAR(shape.frequency, row.frequency, row.frequency * 1e-12);
        EXPECT_EQ(shape.tremolo, row.tremolo);
        const auto samples = Synth::meow(hash, row.voice, isShort);
        ASSERT_EQ(samples.size(), row.frames);
        EXPECT_NEAR(samples[1000], row.at1000, 1e-6);
        expectFramed(samples);
        EXPECT_EQ(samples, Synth::meow(hash, row.voice, isShort));
    }
}

// Length counts code points, not bytes: 24 two-byte characters pass at 48 bytes, while a 25th
// character fails, as 25 'r's do.
TEST(Synth, MeowLengthCountsCodePoints) {
    EXPECT_TRUE(Synth::isShortText(""));
    EXPECT_TRUE(Synth::isShortText(std::string(24, 'r')));
    EXPECT_FALSE(Synth::isShortText(std::string(25, 'r')));
    std::string accented;  // 24 two-byte characters: 48 bytes, still short
    for (int i = 0; i < 24; ++i) accented += "\xC3\xA9";
    EXPECT_TRUE(Synth::isShortText(accented));
    EXPECT_FALSE(Synth::isShortText(accented + "r"));
}

// Across seeds 1 to 199, a long text never gets tremolo and lasts 0.5 to 0.72 s. The table's long
// meow, at 0.703 s, falls inside.
TEST(Synth, LongMeowsNeverTremble) {
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
        const auto shape = Synth::meowShape(seed, 1.0, false);
        ASSERT_FALSE(shape.tremolo);
        ASSERT_GE(shape.duration, 0.5);
        ASSERT_LE(shape.duration, 0.72);
    }
}

TEST(Synth, HashZeroUsesTheGoldenGammaState) {
    EXPECT_EQ(Synth::meow(0, 1.0, true), Synth::meow(0x9E3779B97F4A7C15ull, 1.0, true));
}

}  // namespace
