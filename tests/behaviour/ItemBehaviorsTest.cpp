/*
 * Drives one cat through item behaviours (eating, playing, using desk objects, hunting and
 * pouncing) by handing a behaviour to cat->run and ticking at a fixed step until it is replaced or
 * a time cap passes. Results are read from the recorded sound calls, the store's saved state, the
 * world's particles and the item's own flags. Timings are checked to within a tick or two, since a
 * timer runs out on the tick that reaches it. Table tests clear sound calls, cooldowns or world
 * items between rows so one row's leftovers cannot decide the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BehaviorTestKit.h"
#include "behaviour/Brain.h"
#include "model/Taste.h"
#include "world/World.h"

namespace {

using Items = BehaviorFixture;

// ---- eating ----------------------------------------------------------------------------------

TEST_F(Items, AThreeBiteFoodIsSniffedThenEatenBiteByBite) {
    const Food fish = kit::food("fish");  // fine for every cat
    // The bite timings and scales below are worked out for exactly three bites, so a change to the
    // kit's fish stops the test here.
    ASSERT_EQ(fish.bites, 3);
    auto item = layFood(fish, 730);
    auto eat = std::make_shared<EatB>(item);
    cat->run(eat);
    // The claim is taken when the behaviour starts, before any tick runs.
    EXPECT_EQ(item->claimedBy, cat->id);

    // The food lies close enough that a single tick counts as arriving, which starts the sniff.
    tick(*cat);
    ASSERT_TRUE(eat->arrived);
    EXPECT_EQ(eat->catClip(), CatClip::sniff);
    // Bite times are measured from arrival, so the walk does not enter into them.
    const double arrivedAt = eat->elapsed;

    std::vector<double> biteTimes;
    std::vector<double> scales;
    // The 5 s cap ends the loop even if the behaviour never finishes.
    while (cat->behavior == eat && eat->elapsed < 5) {
        tick(*cat);
        // Each new chomp in the sound log marks one bite, so comparing the count with the bites
        // seen so far catches each bite on its own tick.
        if (countPlays(SoundEffect::chomp) > static_cast<int>(biteTimes.size())) {
            biteTimes.push_back(eat->elapsed - arrivedAt);
            scales.push_back(item->scale);
        }
    }
    ASSERT_EQ(biteTimes.size(), 3u);
    // The sniff takes 0.9 s; the first bite comes on the step after it, then one every 0.5 s
    // (each timer runs out on the tick that reaches it, give or take rounding: one tick late).
    EXPECT_NEAR(biteTimes[0], 0.9 + tick60, tick60 + 1e-9);
    EXPECT_NEAR(biteTimes[1] - biteTimes[0], 0.5, tick60 + 1e-9);
    // The third bite comes two intervals after the first, and each interval may run a tick late,
    // so the tolerance doubles.
    EXPECT_NEAR(biteTimes[2] - biteTimes[0], 1.0, 2 * tick60 + 1e-9);
    // Scale after bite n is 1 - n/3.2: 0.6875 after the first and 0.375 after the second. The
    // third bite removes the food, so its scale is not checked.
    EXPECT_DOUBLE_EQ(scales[0], 1 - 1 / 3.2);
    EXPECT_DOUBLE_EQ(scales[1], 1 - 2 / 3.2);
    // Every chomp is pitched by the cat's own voice factor.
    for (const auto& call : sound->calls)
        if (call.effect == SoundEffect::chomp) { EXPECT_EQ(call.factor, cat->cat().dna.voice); }

    // The last bite was the treat.
    EXPECT_NE(cat->behavior, eat);
    EXPECT_TRUE(item->gone);
    // The eaten food is counted as one treat and one meal this visit.
    EXPECT_EQ(store->state().cat->treats, 1);
    EXPECT_EQ(world->mealsThisVisit, 1);
}

TEST_F(Items, ARefusedFoodIsSniffedLeftWithDisgustAndNotChosenAgain) {
    // The food is made from the cat's seed so that this cat's taste for it comes out as refused.
    const Food bad = kit::foodTasted(cat->cat().dna.seed, Taste::refused);
    auto item = layFood(bad, 730);
    auto eat = std::make_shared<EatB>(item);
    cat->run(eat);
    tick(*cat);
    ASSERT_TRUE(eat->arrived);
    const double arrivedAt = eat->elapsed;

    bool showedDisgust = false;
    while (cat->behavior == eat && eat->elapsed < 5) {
        tick(*cat);
        if (eat->expression() == Expression::disgust) showedDisgust = true;
    }
    EXPECT_TRUE(showedDisgust);
    EXPECT_NEAR(eat->elapsed - arrivedAt, 1.9, 2 * tick60);  // 0.9 s of sniffing, 1 s of disgust
    EXPECT_EQ(countPlays(SoundEffect::chomp), 0);
    // A refused item is marked, released and left in place, and the refusal is saved under the
    // food's id.
    EXPECT_TRUE(item->refused);
    EXPECT_FALSE(item->claimedBy);
    EXPECT_FALSE(item->gone);
    EXPECT_EQ(store->state().tastes.at(bad.id), Taste::refused);

    // A fresh look for something to do must not pick the refused food again.
    world->brain().checkInterrupts(*cat);
    EXPECT_FALSE(cat->behavior && cat->behavior->kind() == Behavior::Kind::eat);
}

TEST_F(Items, FoodOutOfVerticalReachIsLetGoAndIgnoredForTwentySeconds) {
    // Starting the clock at 5 makes the 20 s ignore window end at 25 rather than at 20.
    world->time = 5;
    // The food sits on a window surface, out of the cat's vertical reach.
    auto item = lay(kit::food("fish"), "x", 720, 20, 700, SurfaceRef::window(7));
    auto eat = std::make_shared<EatB>(item);
    cat->run(eat);
    runOut(eat, 3);
    EXPECT_NE(cat->behavior, eat);
    EXPECT_FALSE(eat->arrived);
    EXPECT_FALSE(item->claimedBy);
    // 5 + 20 = 25: the item is ignored for twenty seconds from the moment it is let go.
    EXPECT_DOUBLE_EQ(item->ignoredUntil, 25);

    // At 24.9 the item is still ignored and nothing is chosen; at exactly 25 eating is chosen
    // again.
    world->time = 24.9;
    world->brain().checkInterrupts(*cat);
    EXPECT_FALSE(cat->behavior);
    world->time = 25;
    world->brain().checkInterrupts(*cat);
    ASSERT_TRUE(cat->behavior);
    EXPECT_EQ(cat->behavior->kind(), Behavior::Kind::eat);
}

// ---- playing ---------------------------------------------------------------------------------

TEST_F(Items, ThreeSwatsEndPlayWithTheToysOwnBoing) {
    // Each toy's boing has its own pitch factor.
    const struct {
        const char* toy;
        double pitch;
    } rows[] = {{"duck", 1.8}, {"yarn", 1.3}, {"tennis", 1.3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.toy);
        // Sounds and cooldowns are cleared so the previous row's play cooldown and boings do not
        // leak into this row.
        sound->calls.clear();
        cat->cooldowns.clear();
        const std::int64_t playsBefore = store->state().cat->plays;
        auto item = layToy(kit::toy(row.toy), 740);
        auto play = std::make_shared<PlayB>(item);
        cat->run(play);
        double t = 0;
        while (cat->behavior == play && t < 20) {
            // Each swat sends the toy flying; it comes down again just ahead of the cat.
            if (!item->surface) {
                item->surface = SurfaceRef::ground();
                item->pos = {cat->pos.x + 40 * cat->facing, item->foot()};
                item->vel = {};
            }
            tick(*cat);
            t += tick60;
        }
        EXPECT_NE(cat->behavior, play);
        EXPECT_EQ(play->swats, 3);
        EXPECT_EQ(countPlays(SoundEffect::boing), 3);
        for (const auto& call : sound->calls)
            if (call.effect == SoundEffect::boing) { EXPECT_EQ(call.factor, row.pitch); }
        EXPECT_EQ(store->state().cat->plays - playsBefore, 3);
        EXPECT_FALSE(item->claimedBy);
        // These toys hold off the next play for 8 s after the end.
        EXPECT_DOUBLE_EQ(cat->cooldowns["play"], cat->time + 8);
        // The toy is removed so the next row's toy is the only item.
        world->items.clear();
    }
}

TEST_F(Items, TheEndOfPlayHoldsOffTheNextByTheToysStyle) {
    const struct {
        const char* toy;
        double wait;
    } rows[] = {{"mouse", 15}, {"butterfly", 15}, {"bubbles", 15}, {"feather", 8}, {"yarn", 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.toy);
        auto item = layToy(kit::toy(row.toy), 740);
        auto play = std::make_shared<PlayB>(item);
        cat->run(play);
        EXPECT_EQ(item->claimedBy, cat->id);
        // Stopping from outside still ends the play, which releases the claim and writes the
        // cooldown.
        cat->stopBehavior();
        EXPECT_FALSE(item->claimedBy);
        EXPECT_DOUBLE_EQ(cat->cooldowns["play"], cat->time + row.wait);
        play->end(*cat);  // a second end writes the same
        EXPECT_DOUBLE_EQ(cat->cooldowns["play"], cat->time + row.wait);
    }
}

TEST_F(Items, ACaughtBubblePopsAtOnce) {
    auto item = layToy(kit::toy("bubbles"), 700);
    // With no surface and the bubble at the head, the first tick is a catch.
    item->surface.reset();
    item->pos = cat->head();
    auto play = std::make_shared<PlayB>(item);
    cat->run(play);
    tick(*cat);
    EXPECT_NE(cat->behavior, play);
    EXPECT_TRUE(item->gone);
    // The pop gives three particles, a single bubble sound at pitch 1.4, and counts as one play.
    EXPECT_EQ(world->particles.list.size(), 3u);
    EXPECT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(countPlays(SoundEffect::bubble), 1);
    EXPECT_EQ(sound->calls.at(0).factor, 1.4);
    EXPECT_EQ(store->state().cat->plays, 1);
}

// A flutter toy's hover puts it back by the head on every item step: one contact is one catch.
TEST_F(Items, AToyHoveringAtTheHeadIsCaughtOnce) {
    auto item = layToy(kit::toy("butterfly"), 700);
    item->surface.reset();
    auto play = std::make_shared<PlayB>(item);
    cat->run(play);
    // The toy is put back at the head before every tick, so contact lasts 60 ticks yet counts as a
    // single swat.
    for (int i = 0; i < 60; ++i) {
        item->pos = cat->head();
        tick(*cat);
    }
    EXPECT_EQ(cat->behavior, play);
    EXPECT_EQ(play->swats, 1);
    EXPECT_EQ(store->state().cat->plays, 1);

    // Out of reach and back again: a second catch.
    item->pos = {cat->head().x, cat->head().y + 0.7 * cat->size()};
    tick(*cat);
    item->pos = cat->head();
    tick(*cat);
    EXPECT_EQ(play->swats, 2);
}

// ---- desk objects ----------------------------------------------------------------------------

TEST_F(Items, OnlyADeskObjectCanBeUsed) {
    // A null item, food and a toy all give no behaviour; only a desk object gives one.
    EXPECT_FALSE(UseObjectB::make(nullptr, 10, false));
    EXPECT_FALSE(UseObjectB::make(layFood(kit::food("fish"), 900), 10, false));
    EXPECT_FALSE(UseObjectB::make(layToy(kit::toy("yarn"), 900), 10, false));
    EXPECT_TRUE(UseObjectB::make(layObject(kit::object("box"), 900), 10, false));
}

TEST_F(Items, ABoxBesideTheCatIsHoppedInto) {
    auto box = layObject(kit::object("box"), 760);
    // The box at 760 is close enough that the first tick starts a hop with a jump queued.
    auto use = UseObjectB::make(box, 30, false);
    cat->run(use);
    tick(*cat);
    EXPECT_EQ(use->phase, UseObjectB::Phase::hopping);
    EXPECT_TRUE(cat->pendingJump);
    double t = 0;
    while (use->phase == UseObjectB::Phase::hopping && t < 3) {
        tick(*cat);
        t += tick60;
    }
    EXPECT_EQ(use->phase, UseObjectB::Phase::using_);
    // The hop lands within 2 pt of the box's x.
    EXPECT_NEAR(cat->pos.x, 760, 2);
    EXPECT_EQ(use->catClip(), CatClip::loaf);
    EXPECT_EQ(kit::journalCount(*store, "It got in the box. It's a very good box."), 1);
}

TEST_F(Items, KnockingOverSwingsHalfASecondThenSendsTheObjectTheWayTheCatFaces) {
    auto mug = layObject(kit::object("mug"), 860);
    // A use time of 1 s for the mug.
    auto use = UseObjectB::make(mug, 1, false);
    cat->run(use);
    double t = 0;
    // The cat walks in the going phase until it starts to swing; the 8 s cap stops a stuck walk.
    while (use->phase == UseObjectB::Phase::going && t < 8) {
        tick(*cat);
        t += tick60;
    }
    ASSERT_EQ(use->phase, UseObjectB::Phase::swinging);
    EXPECT_EQ(use->catClip(), CatClip::bat);
    EXPECT_FALSE(mug->tipped);
    const double swungFrom = use->elapsed;
    runOut(use, 2);
    EXPECT_NE(cat->behavior, use);
    // The swing lasts half a second; then the mug is tipped, leaves its surface and moves toward
    // +x, the way the cat faces.
    EXPECT_NEAR(use->elapsed - swungFrom, 0.5, tick60);
    EXPECT_TRUE(mug->tipped);
    EXPECT_FALSE(mug->surface);
    EXPECT_GT(mug->vel.dx, 0);
    EXPECT_EQ(cat->facing, 1);
}

TEST_F(Items, DrinkingAndNibblingAreHeardOnlyWhileTheUserIsFree) {
    const struct {
        const char* object;
        SoundEffect effect;
        double pitch;
        int beats;  // in 3 s of use
    } rows[] = {{"water", SoundEffect::bubble, 0.55, 6}, {"grass", SoundEffect::chomp, 1.5, 4}};
    for (const bool focused : {true, false}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.object) + (focused ? " focused" : " free"));
            // With debugFocus on, the use still runs its course but plays no sound.
            world->debugFocus = focused;
            sound->calls.clear();
            // The cat is put back each row, since the previous row moved it to the object.
            cat->pos = {700, 0};
            auto item = layObject(kit::object(row.object), 760);
            auto use = UseObjectB::make(item, 3, false);
            cat->run(use);
            runOut(use, 6);
            ASSERT_NE(cat->behavior, use);
            EXPECT_EQ(use->phase, UseObjectB::Phase::using_);
            if (focused) {
                EXPECT_EQ(countPlays(row.effect), 0);
            } else {
                // Water bubbles six times and grass chomps four times in 3 s of use, give or take
                // one beat at the edges.
                EXPECT_NEAR(countPlays(row.effect), row.beats, 1);
                for (const auto& call : sound->calls)
                    if (call.effect == row.effect) { EXPECT_EQ(call.factor, row.pitch); }
            }
            world->items.clear();
        }
    }
}

TEST_F(Items, SleepingOnAnObjectShowsSleepAndASymbolEachBeat) {
    auto bed = layObject(kit::object("bed"), 710);
    // The last argument true makes this use a sleep, with the sleep clip, the asleep face and no
    // interruption.
    auto use = UseObjectB::make(bed, 10, true);
    cat->run(use);
    tick(*cat);
    ASSERT_EQ(use->phase, UseObjectB::Phase::using_);
    EXPECT_EQ(use->catClip(), CatClip::sleep);
    EXPECT_EQ(use->expression(), Expression::asleep);
    EXPECT_TRUE(cat->isAsleep());
    EXPECT_FALSE(use->interruptible());
    EXPECT_EQ(kit::journalCount(*store, "It fell asleep on the cushion."), 1);
    world->particles.list.clear();
    // Seven seconds cover beats at 0, 3.2 and 6.4 s, one particle each.
    for (int i = 0; i < 7 * 60; ++i) tick(*cat);  // beats at 0, 3.2 and 6.4 s
    EXPECT_EQ(world->particles.list.size(), 3u);
}

// The approach also answers at once under an object above the jump reach: that is no arrival.
TEST_F(Items, AnObjectAboveTheJumpReachIsNotUsedFromBelow) {
    const auto journalBefore = store->state().journal.size();
    // The box is laid on a window surface far above the cat.
    auto box = layObject(kit::object("box"), 705, 700, SurfaceRef::window(3));
    auto use = UseObjectB::make(box, 30, false);
    cat->run(use);
    runOut(use, 5);
    EXPECT_NE(cat->behavior, use);
    // The use never leaves the going phase, so no journal line or first is written for the box.
    EXPECT_EQ(use->phase, UseObjectB::Phase::going);
    EXPECT_EQ(store->state().journal.size(), journalBefore);
    EXPECT_FALSE(store->state().firsts.contains("box"));
}

// ---- hunting and pouncing --------------------------------------------------------------------

TEST_F(Items, AHuntPicksItsPreyToOneSide) {
    auto hunt = std::make_shared<HuntB>();
    cat->run(hunt);
    // The prey lies between 140 and 360 pt to either side of the cat's start at 700.
    const double d = std::abs(hunt->targetX - 700);
    EXPECT_GE(d, 140);
    EXPECT_LE(d, 360);
    // The prey's height is 0.375 of the cat's size.
    EXPECT_DOUBLE_EQ(hunt->preyY, 0.375 * cat->size());
    tick(*cat);
    ASSERT_FALSE(world->particles.list.empty());  // a fly over the prey at once
    EXPECT_NEAR(world->particles.list[0].pos.x, hunt->targetX, 14);
}

TEST_F(Items, AStalkBlockedAtTheScreenEdgeLeapsStraightUp) {
    // The cat starts near the right edge of the screen.
    cat->pos = {1348, 0};
    cat->lastX = 1348;
    auto hunt = std::make_shared<HuntB>();
    cat->run(hunt);
    hunt->targetX = 1600;  // beyond the edge
    double t = 0;
    while (hunt->phase == HuntB::Phase::stalking && t < 3) {
        tick(*cat);
        t += tick60;
    }
    ASSERT_EQ(hunt->phase, HuntB::Phase::wiggling);
    // A stalk blocked at the edge moves its target to the cat's own x.
    EXPECT_NEAR(hunt->targetX, cat->pos.x, 3);
    while (hunt->phase == HuntB::Phase::wiggling && t < 5) {
        tick(*cat);
        t += tick60;
    }
    ASSERT_EQ(hunt->phase, HuntB::Phase::leaping);
    ASSERT_TRUE(cat->pendingJump);
    // The leap aims at the cat's own x and y: straight up.
    EXPECT_NEAR(cat->pendingJump->target.x, cat->pos.x, 3);
    EXPECT_EQ(cat->pendingJump->target.y, cat->pos.y);
}

TEST_F(Items, AHuntLandsACatchBelowSixTenthsAndAMissFromThere) {
    const std::string caught = "Caught something on your desktop and ate it. You weren't consulted.";
    const std::string missed = "Missed. Looked around to see if you'd noticed.";
    const struct {
        double r;
        HuntB::Phase phase;
        double hunger;
    } rows[] = {{0.59, HuntB::Phase::eating, 0.8 - 0.6}, {0.6, HuntB::Phase::missed, 0.8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.r);
        for (int round = 0; round < 2; ++round) {
            // Needs are reset each round, so restlessness falls from 0.5 to 0.3 whether the hunt
            // catches or misses.
            setNeed(&Mind::hunger, 0.8);
            setNeed(&Mind::restlessness, 0.5);
            auto hunt = std::make_shared<HuntB>();
            cat->run(hunt);
            hunt->phase = HuntB::Phase::stalking;
            hunt->landed(*cat, 100);  // only a leap lands a hunt
            EXPECT_EQ(hunt->phase, HuntB::Phase::stalking);
            hunt->phase = HuntB::Phase::leaping;
            // Fixes the next unit draw, which decides catch or miss on landing.
            kit::nextUnitDrawIs(row.r);
            hunt->landed(*cat, 100);
            EXPECT_EQ(hunt->phase, row.phase);
            EXPECT_EQ(hunt->phaseTime, 0);
            EXPECT_NEAR(need(&Mind::hunger), row.hunger, 1e-12);
            EXPECT_NEAR(need(&Mind::restlessness), 0.3, 1e-12);
        }
        // Each line once, however often it happens (the catch came first).
        EXPECT_EQ(kit::journalCount(*store, caught), 1);
        EXPECT_EQ(kit::journalCount(*store, missed), row.phase == HuntB::Phase::missed ? 1 : 0);
    }
}

TEST_F(Items, AHuntThatCaughtItsPreyChewsForAWhile) {
    auto hunt = std::make_shared<HuntB>();
    cat->run(hunt);
    hunt->phase = HuntB::Phase::leaping;
    // A draw of 0.1 is a catch, so the hunt moves on to eating.
    kit::nextUnitDrawIs(0.1);
    hunt->landed(*cat, 100);
    const double from = hunt->elapsed;
    runOut(hunt, 5);
    // Chewing lasts 2.4 s, with four chomps at 1.2 times the cat's voice.
    EXPECT_NEAR(hunt->elapsed - from, 2.4, 2 * tick60);
    EXPECT_EQ(countPlays(SoundEffect::chomp), 4);  // at 0, 0.7, 1.4 and 2.1 s
    for (const auto& call : sound->calls) { EXPECT_DOUBLE_EQ(call.factor, 1.2 * cat->cat().dna.voice); }
}

TEST_F(Items, APounceStalksUntilCloseSlowOrBlockedThenWigglesAndLeaps) {
    const struct {
        const char* name;
        double catX;
        double targetX;
        double stopBefore;  // seconds
    } rows[] = {
        {"close", 700, 900, 4},    // 1.7 sizes away after some 16 pt of creeping
        {"four seconds", 300, 1200, 4.1},
        {"blocked", 1348, 1600, 1.5},
    };
    // Stalking ends when the cat gets within 1.7 sizes, after 4 s of stalking, or when the screen
    // edge blocks it, whichever comes first.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cat->pos = {row.catX, 0};
        cat->lastX = row.catX;
        cat->catPace = 0;
        auto pounce = std::make_shared<PounceB>(Point{row.targetX, 0});
        cat->run(pounce);
        runOut(pounce, 0);  // nothing
        double t = 0;
        while (pounce->stalking && t < 6) {
            tick(*cat);
            t += tick60;
        }
        EXPECT_LT(t, row.stopBefore);
        if (std::string(row.name) == "close") { EXPECT_LE(std::abs(row.targetX - cat->pos.x), 1.7 * cat->size()); }
        if (std::string(row.name) == "four seconds") { EXPECT_NEAR(pounce->elapsed, 4, 2 * tick60); }
        const double stoppedAt = pounce->elapsed;
        while (!pounce->launched && t < 8) {
            tick(*cat);
            t += tick60;
        }
        // After the stalk the cat wiggles for 0.85 s before it launches.
        EXPECT_NEAR(pounce->elapsed - stoppedAt, 0.85, 2 * tick60);
        runOut(pounce, 5);
        EXPECT_TRUE(pounce->done);
        EXPECT_NE(cat->behavior, pounce);
        // Stalk, wiggle and leap together take less than 9 s.
        EXPECT_LT(pounce->elapsed, 9);
    }
}

} // namespace
