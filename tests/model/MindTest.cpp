/*
 * Pins the behaviour of Mind's state update, its mood text and its choice of a want, plus
 * Temperament's seeded draws and Mood's name mapping. pass is checked for clamping, time away,
 * sleep, annoyance decay and NaN input. decide is driven by ScriptedWords, whose fixed words make
 * every random factor known, and each row also asserts how many words were taken. Temperament
 * values for seeds 0 and 1 are compared exactly, so any change to the generator or to the order of
 * draws breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/Mind.h"
#include "model/Mood.h"
#include "model/ScriptedWords.h"
#include "model/SeededRNG.h"
#include "model/Temperament.h"

namespace {

// Fixes the three traits so that only affection varies between callers.
Temperament withAffection(double affection) {
    Temperament t;
    t.affection = affection;
    t.liveliness = 0.5;
    t.inquisitiveness = 0.5;
    return t;
}

TEST(Mind, Pass) {
    const Temperament t = withAffection(0.5);
    {  // 0 s only clamps
        Mind m;
        m.hunger = 1.5;
        m.curiosity = -0.2;
        // With zero seconds nothing drifts, so out-of-range needs are only clamped into 0..1 and
        // tiredness stays at 0.2.
        m.pass(0, false, false, t);
        EXPECT_EQ(m.hunger, 1);
        EXPECT_EQ(m.curiosity, 0);
        EXPECT_EQ(m.tiredness, 0.2);
    }
    {  // away for an hour
        Mind m;
        // One hour away drives loneliness to its cap of 1 and the other needs down to 0.
        m.pass(3600, false, true, t);
        EXPECT_EQ(m.loneliness, 1);
        EXPECT_EQ(m.tiredness, 0);
        EXPECT_EQ(m.hunger, 0);
        EXPECT_EQ(m.curiosity, 0);
    }
    {  // asleep and present: asleep slows hunger
        Mind m;
        m.tiredness = 1;
        m.pass(1200, true, false, t);
        EXPECT_EQ(m.tiredness, 0);
        // Hunger starts at 0.2 and rises 0.4 per 9000 s while asleep: over 1200 s that adds about
        // 0.0533, giving about 0.2533.
        EXPECT_DOUBLE_EQ(m.hunger, 0.2 + 0.4 * 1200 / 9000);
    }
    {  // annoyance always falls by s / 240, asleep, awake or away
        for (bool away : {false, true}) {
            Mind m;
            m.annoyance = 0.5;
            m.pass(60, false, away, t);
            // 60 / 240 is 0.25, so 0.5 falls to exactly 0.25 both when present and when away.
            EXPECT_DOUBLE_EQ(m.annoyance, 0.25);
        }
    }
    {  // a NaN need becomes 0 and never reaches the save
        Mind m;
        m.hunger = std::numeric_limits<double>::quiet_NaN();
        m.pass(1, false, false, t);
        EXPECT_EQ(m.hunger, 0);
        // A NaN time step must not leak NaN into any need either.
        m.pass(std::numeric_limits<double>::quiet_NaN(), false, false, t);
        EXPECT_FALSE(std::isnan(m.tiredness) || std::isnan(m.hunger) || std::isnan(m.annoyance));
    }
}

TEST(Mind, Feeling) {
    Mind m;
    EXPECT_EQ(m.feeling(), "Content.");
    m.annoyance = 0.6;
    m.tiredness = 0.9;
    // Annoyance above 0.5 wins over high tiredness.
    EXPECT_EQ(m.feeling(), "Not speaking to you.");
    m.annoyance = 0.5;  // not above 0.5
    // At exactly 0.5 the annoyance text no longer applies, so tiredness 0.9 chooses the text.
    EXPECT_EQ(m.feeling(), "Getting sleepy.");
    Mind curious;
    curious.curiosity = 0.71;
    EXPECT_EQ(curious.feeling(), "Looking for something to look at.");
}

// Every factor 1.0: word 2^63 draws exactly the middle of 0.75..1.25.
ScriptedWords unitFactors() { return ScriptedWords{std::vector<std::uint64_t>(6, 1ull << 63)}; }

TEST(Mind, Decide) {
    const Temperament t = withAffection(0.5);
    struct Row {
        const char* name;
        Mind mind;
        Mind::Situation situation;
        Want expected;
    };
    Mind tired25;
    tired25.tiredness = 0.25;
    Mind curious;
    curious.curiosity = 1;
    Mind sleepy;
    sleepy.tiredness = 0.9;
    Mind lonely;
    lonely.loneliness = 0.9;
    // The rows cover thresholds and Situation flags: curiosity alone does not explore without
    // mayRoam, and loneliness leads to a bid only outside a call.
    const Row rows[] = {
        {"tiredness 0.25 is no sleep", tired25, {.keepsQuiet = true}, Want::lounge},
        {"keepsQuiet with defaults", Mind{}, {.keepsQuiet = true}, Want::lounge},
        {"curious without mayRoam", curious, {}, Want::lounge},
        {"curious with mayRoam", curious, {.mayRoam = true}, Want::explore},
        {"sleepy", sleepy, {.userPresent = true}, Want::sleep},
        {"lonely, user present", lonely, {.userPresent = true, .mayComeToYou = true}, Want::bid},
        {"lonely, in a call", lonely, {.userPresent = true, .inCall = true, .mayComeToYou = true}, Want::lounge},
    };
    for (const Row& row : rows) {
        ScriptedWords words = unitFactors();
        EXPECT_EQ(row.mind.decide(row.situation, t, words), row.expected) << row.name;
        // decide must take exactly six words whatever want it returns.
        EXPECT_EQ(words.taken, 6u) << row.name;
    }
}

TEST(Mind, DecideUsesEachFactorInWantOrder) {
    // Lounge scores 0.3; a factor of 1.25 on explore (0.9 x 1.25) against 0.75 on lounge.
    Mind curious;
    curious.curiosity = 1;
    // Only the fifth word is the top value, so explore scores 0.9 x 1.25 = 1.125 against lounge's
    // 0.3 x 0.75 = 0.225; explore wins only if the fifth factor is the one applied to explore.
    ScriptedWords words{{1, 1, 1, 1, ~0ull, 1}};  // word 1 draws 0.75, the top word 1.25
    EXPECT_EQ(curious.decide({.mayRoam = true}, Temperament(), words), Want::explore);
}

TEST(Temperament, GoldenSeeds) {
    const Temperament zero(0);
    // Exact equality on doubles: these are golden outputs for seed 0, and any change to the
    // generator or to the draw order alters them.
    EXPECT_EQ(zero.affection, 0.9745403453599938);
    EXPECT_EQ(zero.liveliness, 0.4176309057688391);
    EXPECT_EQ(zero.inquisitiveness, 0.9787870539986682);
    EXPECT_EQ(zero.chattiness, 0.4584626379064175);
    EXPECT_FALSE(zero.napsUpHigh);
    EXPECT_FALSE(zero.likesMusic);
    const Temperament one(1);
    EXPECT_EQ(one.affection, 0.6724377190655049);
    EXPECT_EQ(one.liveliness, 0.9356194788367492);
    EXPECT_EQ(one.inquisitiveness, 0.48830357559998805);
    EXPECT_EQ(one.chattiness, 0.7060860244728406);
    EXPECT_TRUE(one.napsUpHigh);
    EXPECT_FALSE(one.likesMusic);
    // Construction is deterministic, so equal seeds give equal temperaments.
    EXPECT_EQ(Temperament(0), Temperament(0));
    // The seed is widened before 91 is added: the largest seed does not wrap to 90.
    SeededRNG widened(4294967386ull);
    // Seeding the generator directly with the widened value must reproduce the affection drawn
    // from seed 4294967295.
    EXPECT_EQ(Temperament(4294967295u).affection, Draw::closed(widened, 0.15, 1.0));
}

TEST(Mood, Names) {
    // rawValue and fromRaw map Mood cases to strings and back, and an unknown name gives nullopt.
    EXPECT_EQ(rawValue(Mood::miserable), "miserable");
    EXPECT_EQ(fromRaw<Mood>("content"), Mood::content);
    EXPECT_EQ(fromRaw<Mood>("grumpy"), std::nullopt);
}

}  // namespace
