/*
 * Tests the behaviours that answer the user on the fixture's cat: attention bids, chasing the
 * cursor toy, visiting the pointer, hissing, swatting, sulking and sniffing. The User fixture adds
 * a few helpers. One puts the pointer at the cat's head so a walk to it is over at once. One
 * filters recorded sounds down to meows. One reads the stored count of unanswered bids, and one
 * searches DNA seeds for a chattiness range. Each test runs a behaviour, steps it with tick or
 * runOut, and then checks the behaviour's flags, the cat's expression and cooldowns, the sound
 * calls and the stored state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BehaviorTestKit.h"
#include "model/Temperament.h"
#include "world/World.h"

namespace {

class User : public BehaviorFixture {
protected:
    // The pointer right by the cat's head: a walk to it is over at once.
    void pointerAtHead() { world->mouse = cat->head(); }

    // It keeps only the sound calls whose what is "meow", in the order they were recorded. The
    // hiss rows show that a hiss's "hhhss" arrives through this same call.
    std::vector<RecordingSound::Call> meows() const {
        std::vector<RecordingSound::Call> out;
        for (const auto& call : sound->calls)
            if (call.what == "meow") out.push_back(call);
        return out;
    }

    // A cat whose mind is empty reads the count from a default Mind.
    std::int64_t unansweredBids() const { return store->state().cat->mind.value_or(Mind()).unansweredBids; }

    // A DNA seed whose chattiness lies in [lo, hi).
    static std::uint32_t seedWithChattiness(double lo, double hi) {
        // The seeds are scanned from 1 up to 199999, and the first one whose temperament falls in
        // the range is answered. If none qualifies, it records a failure and answers 1 so the test
        // can go on.
        for (std::uint32_t seed = 1; seed < 200000; ++seed) {
            const double c = Temperament(seed).chattiness;
            if (c >= lo && c < hi) return seed;
        }
        ADD_FAILURE() << "no seed";
        return 1;
    }
};

// ---- bids ------------------------------------------------------------------------------------

TEST_F(User, ABidAnsweredAfterItBeganEndsAtOnceWithLoveAndNoReport) {
    // The bid runs while the world time is 10. Attention then arrives at 10.5, which is later. On
    // the next tick the bid counts as answered, shows love for 2 s, adds no unanswered bid and
    // sets no "ask" cooldown.
    world->time = 10;
    pointerAtHead();
    auto bid = std::make_shared<BidB>(1, 10);
    cat->run(bid);
    tick(*cat);
    ASSERT_EQ(cat->behavior, bid);

    world->lastAttention = 10.5;
    tick(*cat);
    EXPECT_NE(cat->behavior, bid);
    EXPECT_TRUE(bid->answered);
    EXPECT_EQ(cat->exprOverride, Expression::love);
    EXPECT_DOUBLE_EQ(cat->exprUntil, cat->time + 2);
    EXPECT_EQ(unansweredBids(), 0);
    EXPECT_FALSE(cat->cooldowns.contains("ask"));
}

TEST_F(User, AnInterruptedUnansweredBidIsReportedOnceThoughEndedTwice) {
    // The cat starts with loneliness 0.5 and one bid already unanswered. Ending this bid twice
    // reports it once, so the count goes to 2 rather than 3. The plan stays empty and the "ask"
    // cooldown is set.
    setNeed(&Mind::loneliness, 0.5);
    store->mutate([](GameState& s) { s.cat->mind->unansweredBids = 1; });
    world->time = 10;
    auto bid = std::make_shared<BidB>(1, 10);
    cat->run(bid);
    tick(*cat);
    // Food comes along: the new behaviour ends the bid, then the step that ran it ends it again.
    cat->run(std::make_shared<SniffB>());
    bid->end(*cat);
    EXPECT_TRUE(bid->reported);
    EXPECT_EQ(unansweredBids(), 2);  // one more, and no third-bid sulk from one bid
    EXPECT_TRUE(cat->plan.empty());
    EXPECT_TRUE(cat->cooldowns.contains("ask"));
}

// For three seconds the user is busy. The cat arrives at the pointer, batting, but never meows.
// Once the user is free, exactly three meows follow: the first at about 3 s, then gaps of 2.6 to
// 4.2 s. After that the bid ends.
TEST_F(User, ABidOfRungTwoMeowsAtMostThreeTimesAndNeverWhileTheUserIsBusy) {
    pointerAtHead();
    world->debugFocus = true;
    auto bid = std::make_shared<BidB>(2, 0);
    cat->run(bid);
    for (int i = 0; i < 3 * 60; ++i) tick(*cat);
    EXPECT_TRUE(bid->arrived);
    EXPECT_TRUE(meows().empty());
    EXPECT_EQ(bid->catClip(), CatClip::bat);

    world->debugFocus = false;
    std::vector<double> times;
    while (cat->behavior == bid && bid->elapsed < 30) {
        tick(*cat);
        if (meows().size() > times.size()) times.push_back(bid->elapsed);
    }
    EXPECT_NE(cat->behavior, bid);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 3, 2 * tick60);  // the first as soon as the user is free
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 2.6);
        EXPECT_LE(times[i] - times[i - 1], 4.2 + 2 * tick60);
    }
    EXPECT_EQ(bid->catClip(), CatClip::attentive);  // the stay is nearly over
}

// Chattiness just above 0.55 gives the long meow, and just below it gives "mrrp?". In both cases a
// rung-1 bid meows twice. A rung-0 bid stays silent even at very high chattiness. The DNA voice of
// 1.25 comes through as each meow's factor.
TEST_F(User, AChattyCatAlwaysUsesTheLongMeowAndARungZeroBidNeverMeows) {
    const struct {
        std::int64_t rung;
        double chattyLo, chattyHi;
        int meows;
        const char* text;
    } rows[] = {
        {1, 0.55001, 0.57, 2, "mrrrrrrrrooooooooooooooow?"},
        {1, 0.53, 0.55, 2, "mrrp?"},
        {0, 0.9, 1.01, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rung);
        const std::uint32_t seed = seedWithChattiness(row.chattyLo, row.chattyHi);
        store->mutate([seed](GameState& s) {
            s.cat->dna.seed = seed;
            s.cat->dna.voice = 1.25;
        });
        sound->calls.clear();
        // The cat is moved back and the pointer placed at its head for each row, so every bid
        // starts from the same spot.
        cat->pos = {700, 0};
        pointerAtHead();
        auto bid = std::make_shared<BidB>(row.rung, world->time);
        cat->run(bid);
        runOut(bid, 30);
        ASSERT_EQ(meows().size(), static_cast<std::size_t>(row.meows));
        for (const auto& m : meows()) {
            EXPECT_EQ(m.text, row.text);
            EXPECT_EQ(m.factor, 1.25);
        }
    }
}

// ---- the cursor toy --------------------------------------------------------------------------

TEST_F(User, AChaseLeapsNoHigherThanSevenTenthsOfTheReachAndLevelAtAPointerBelow) {
    // With the laser toy and the pointer at x 720, the leap is set up about 0.6 s in. Its target x
    // matches the pointer. Its height is capped at 0.7 × 520 = 364 for a pointer at 2000, follows
    // a pointer at 200, and is level at 0 for a pointer below the floor.
    world->cursorToy = kit::toy("laser");
    const struct {
        double pointerY;
        double rise;
    } rows[] = {{2000, 0.7 * 520}, {200, 200}, {-50, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pointerY);
        cat->pos = {700, 0};
        // The jump left over from the previous row is cleared. Otherwise the wait loop would stop
        // at once.
        cat->pendingJump.reset();
        world->mouse = {720, row.pointerY};
        auto chase = std::make_shared<ChaseCursorB>(0.6, 3, 25);
        cat->run(chase);
        double t = 0;
        while (!cat->pendingJump && t < 2) {
            tick(*cat);
            t += tick60;
        }
        ASSERT_TRUE(cat->pendingJump);
        EXPECT_NEAR(t, 0.6, 2 * tick60);
        EXPECT_EQ(cat->pendingJump->target.x, 720);
        EXPECT_DOUBLE_EQ(cat->pendingJump->target.y, row.rise);
        EXPECT_GE(chase->leapWait, 0.9);
        EXPECT_LE(chase->leapWait, 1.7);
    }
}

// The pointer sits on the floor far from the cat with the wand out. With a patience of 10, the
// chase is still running at 9.9 s with two plays recorded and no "chase" cooldown. Once the 10 s
// pass it ends and sets that cooldown to 9 s ahead.
TEST_F(User, AChaseEndsWhenTheToyGoesOrPatienceRunsOut) {
    world->cursorToy = kit::toy("wand");
    world->mouse = {1100, 0};
    auto chase = std::make_shared<ChaseCursorB>(0.6, 3, 10);
    cat->run(chase);
    runOut(chase, 9.9);
    ASSERT_EQ(cat->behavior, chase);
    EXPECT_EQ(store->state().cat->plays, 2);  // after 3 s and 9 s
    EXPECT_FALSE(cat->cooldowns.contains("chase"));
    runOut(chase, 1);
    EXPECT_NE(cat->behavior, chase);
    EXPECT_DOUBLE_EQ(cat->cooldowns["chase"], cat->time + 9);

    auto next = std::make_shared<ChaseCursorB>(0.6, 3, 25);
    cat->run(next);
    tick(*cat);
    ASSERT_EQ(cat->behavior, next);
    // Removing the toy ends a fresh chase on its next tick.
    world->cursorToy.reset();
    tick(*cat);
    EXPECT_NE(cat->behavior, next);
}

// ---- coming to the pointer -------------------------------------------------------------------

TEST_F(User, AVisitToThePointerBumpsOnceWithAPurr) {
    // The visit has a 6 s stay, and the pointer is at the cat's head. The cat bumps once with one
    // purr and two particles and writes one journal line, then ends about one tick past 6 s.
    pointerAtHead();
    auto visit = std::make_shared<VisitCursorB>(6);
    cat->run(visit);
    // The bump pets the cat fully; the animator's petting then fades by 1.2 a second.
    float mostPetted = 0;
    for (double t = 0; cat->behavior == visit && t < 10; t += tick60) {
        tick(*cat);
        mostPetted = std::max(mostPetted, cat->pettedEase);
    }
    EXPECT_NE(cat->behavior, visit);
    EXPECT_TRUE(visit->bumped);
    EXPECT_NEAR(visit->elapsed, 6 + tick60, 2 * tick60);
    int purrs = 0;
    for (const auto& call : sound->calls) purrs += call.what == "purr";
    EXPECT_EQ(purrs, 1);
    EXPECT_EQ(world->particles.list.size(), 2u);
    // The highest petting seen is 1 − 1.2 / 60 = 0.98. The same tick that pets fully has already
    // faded it once.
    EXPECT_FLOAT_EQ(mostPetted, 1.0f - 1.2f * static_cast<float>(tick60));
    EXPECT_EQ(kit::journalCount(*store, "Bumped its head on your cursor. On purpose."), 1);
}

// Each tick the pointer is moved to the far side of the screen, away from the cat. The visit never
// arrives or bumps, ends at about 20 s, and never purrs.
TEST_F(User, AVisitToAPointerOutOfReachEndsAtTwentySecondsWithoutABump) {
    auto visit = std::make_shared<VisitCursorB>(6);
    cat->run(visit);
    double t = 0;
    while (cat->behavior == visit && t < 30) {
        world->mouse = {cat->pos.x > 720 ? 100.0 : 1340.0, 600};  // always across the screen
        if (std::abs(world->mouse.x - cat->pos.x) < 300) world->mouse.x = cat->pos.x > 720 ? 100 : 1340;
        tick(*cat);
        t += tick60;
    }
    EXPECT_NE(cat->behavior, visit);
    EXPECT_FALSE(visit->bumped);
    EXPECT_FALSE(visit->arrived);
    EXPECT_NEAR(visit->elapsed, 20, 2 * tick60);
    for (const auto& call : sound->calls) EXPECT_NE(call.what, "purr");
}

// ---- short answers ---------------------------------------------------------------------------

TEST_F(User, HissingIsSilentWhileTheUserIsBusyAndSwattingIsNot) {
    // With a voice of 1.1, a free hiss says "hhhss" at 0.8 × 1.1 = 0.88 and lasts 1.2 s, while a
    // busy user hears nothing. A swat says "mrr" at 1.1 whether or not the user is busy, and lasts
    // 0.9 s.
    store->mutate([](GameState& s) { s.cat->dna.voice = 1.1; });
    const struct {
        bool hiss;
        bool focused;
        std::optional<std::string> text;
        double voice;
        double lasts;
    } rows[] = {
        {true, false, "hhhss", 0.8 * 1.1, 1.2},
        {true, true, std::nullopt, 0, 1.2},
        {false, false, "mrr", 1.1, 0.9},
        {false, true, "mrr", 1.1, 0.9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.hiss ? "hiss" : "swat") + (row.focused ? " focused" : " free"));
        world->debugFocus = row.focused;
        sound->calls.clear();
        world->mouse = {500, 100};  // to the left
        std::shared_ptr<Behavior> b;
        if (row.hiss)
            b = std::make_shared<HissB>();
        else
            b = std::make_shared<SwatB>();
        cat->run(b);
        // Starting either behaviour turns the cat toward the pointer on its left, so facing
        // becomes −1.
        EXPECT_EQ(cat->facing, -1);
        if (row.text) {
            ASSERT_EQ(meows().size(), 1u);
            EXPECT_EQ(meows()[0].text, *row.text);
            EXPECT_DOUBLE_EQ(meows()[0].factor, row.voice);
        } else {
            EXPECT_TRUE(meows().empty());
        }
        runOut(b, 3);
        // Elapsed is checked against the stated length plus one tick, within a tick.
        EXPECT_NEAR(b->elapsed, row.lasts + tick60, tick60 + 1e-9);
        // The cat is turned back to face right so the next row's turn can be seen.
        cat->facing = 1;
    }
}

// With the pointer to the right, the sulk turns the cat to face left, away from it, for 2 s. A
// sniff then lasts 2.4 s, and each is checked within a tick.
TEST_F(User, ASulkTurnsAwayFromThePointerAndASniffTakesItsTime) {
    world->mouse = {900, 100};
    auto sulk = std::make_shared<SulkB>(2);
    cat->run(sulk);
    EXPECT_EQ(cat->facing, -1);
    runOut(sulk, 5);
    EXPECT_NEAR(sulk->elapsed, 2 + tick60, tick60 + 1e-9);

    auto sniff = std::make_shared<SniffB>();
    cat->run(sniff);
    runOut(sniff, 5);
    EXPECT_NEAR(sniff->elapsed, 2.4 + tick60, tick60 + 1e-9);
}

} // namespace
