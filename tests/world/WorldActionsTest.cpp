/*
 * Checks World's user actions against the simulated platform in WorldFixture: placing things,
 * toys, Esc, calling, suggesting a nap, putting out food, attention, firsts and hiding. Most
 * actions are checked through their toast text and lifetime, through the live state the store
 * publishes, and through lastAttention, which stays at −100 when nothing counted as attention.
 * Tests that loop over rows reset the world and the store between rows, so each row starts fresh.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "model/DeskObject.h"
#include "model/Food.h"
#include "model/Toy.h"
#include "support/OffscreenGui.h"
#include "world/WorldFixture.h"
#include "world/WorldItem.h"
#include "CatalogueNamed.h"

using namespace std::chrono_literals;

namespace {


class WorldActions : public WorldFixture {
protected:
    // A cat with this much trust in the save, started, and on screen.
    void catOnScreen(double trust) {
        startWithCat(trust);
        // Done walking in: standing on the floor with a long idle, so the brain stays out of it.
        CatActor& cat = *world->actor;
        // A 1000 s sit keeps the behaviour fixed for the length of any of these tests.
        cat.run(std::make_shared<IdleB>(1000, IdleB::Flavor::sit));
        // x 720 is the middle of the 1440-wide screen. The cat stands on the lower edge of the
        // visible area.
        cat.pos = {720, world->screens.front().visible.minY()};
        cat.lastX = cat.pos.x;
        cat.motion = CatActor::Motion::grounded;
    }

    // Reads the saved cat's mind, using a default Mind when none is stored.
    Mind mind() const { return store->state().cat->mind.value_or(Mind()); }
};

// Esc cancels placing before the cursor toy. It returns true while it cancelled something and
// false once nothing is left.
TEST_F(WorldActions, EachEscCancelsOneThingPlacingFirst) {
    makeAndStart();
    world->beginPlacing(DeskObject::all().front());
    world->tossToy(toyNamed("wand"));
    ASSERT_TRUE(world->placing);
    ASSERT_TRUE(world->cursorToy);
    // The live state carries display names, not ids.
    EXPECT_EQ(store->live().placing, "Cardboard box");
    EXPECT_EQ(store->live().cursorToy, "Feather wand");

    EXPECT_TRUE(world->escape());
    EXPECT_FALSE(world->placing);
    EXPECT_TRUE(world->cursorToy);
    EXPECT_FALSE(store->live().placing);

    EXPECT_TRUE(world->escape());
    EXPECT_FALSE(world->cursorToy);
    EXPECT_FALSE(store->live().cursorToy);

    EXPECT_FALSE(world->escape());
}

TEST_F(WorldActions, BeginningAPlacingReplacesTheLastAndSaysHowToCancel) {
    makeAndStart();
    world->beginPlacing(Food::all().front());
    // The second placing replaces the first. Each begin shows its own toast, so there are two.
    world->beginPlacing(toyNamed("yarn"));
    EXPECT_EQ(store->live().placing, "Ball of yarn");
    EXPECT_EQ(World::placingName(*world->placing), "Ball of yarn");
    EXPECT_EQ(world->toasts.list.size(), 2u);
}

TEST_F(WorldActions, TheToastsSayExactlyWhatToDo) {
    struct Row {
        const char* name;
        double trust;  // of a cat on screen; below 0, a cat that is away
        std::function<void(World&)> act;
        const char* text;
        double life;
    };
    const Row rows[] = {
        {"placing food", -1, [](World& w) { w.beginPlacing(*Food::byID("tuna")); },
         "Click to put down the tuna. Esc or right-click to cancel.", 3.5},
        {"placing a toy", -1, [](World& w) { w.beginPlacing(toyNamed("yarn")); },
         "Click to put down the ball of yarn. Esc or right-click to cancel.", 3.5},
        {"placing a desk object", -1, [](World& w) { w.beginPlacing(*DeskObject::byID("post")); },
         "Click to put down the scratching post. Esc or right-click to cancel.", 3.5},
        {"calling a cat that is away", -1, [](World& w) { w.call(); }, "You called. It'll think about it.", 3},
        {"a nap suggested to a visitor", 12, [](World& w) { w.suggestNap(); },
         "It isn't going to sleep with you watching. Not yet.", 3.5},
        {"the laser", -1, [](World& w) { w.tossToy(toyNamed("laser")); }, "Laser dot out. Esc puts it away.", 3.5},
        {"the wand", -1, [](World& w) { w.tossToy(toyNamed("wand")); }, "Feather wand out. Esc puts it away.", 3.5},
    };
    // Each row builds its own store and world, either an away cat via giveCat or one on screen,
    // and resets both at the end. Each row therefore sees exactly one toast.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.trust >= 0) {
            catOnScreen(row.trust);
        } else {
            giveCat();
            makeAndStart();
        }
        row.act(*world);
        ASSERT_EQ(world->toasts.list.size(), 1u);
        EXPECT_EQ(world->toasts.list.back().text, row.text);
        // Lifetimes are in seconds: 3.5 for most toasts and 3 for a call.
        EXPECT_EQ(world->toasts.list.back().life, row.life);
        world.reset();
        store.reset();
    }
}

TEST_F(WorldActions, TheLiveStateIsPublishedOnlyWhenItChanges) {
    makeAndStart();
    int notified = 0;
    store->subscribe([&notified] { ++notified; });
    world->placing = World::Placing(Food::all().front());
    // Syncing twice with the same placing publishes only once.
    world->syncLive();
    world->syncLive();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store->live().placing, Food::all().front().name);

    // A steady desktop publishes nothing.
    sim.advance(3);
    EXPECT_EQ(notified, 1);
}

TEST_F(WorldActions, TheArrivingCatIsLive) {
    makeAndStart();
    EXPECT_FALSE(store->live().catIsHere);
    waitForCat();
    EXPECT_TRUE(store->live().catIsHere);
}

TEST_F(WorldActions, CallingAnAbsentCatBringsItSooner) {
    giveCat();
    makeAndStart();
    // With the return 30 s away, a call pulls it to 6–20 s. With the return already 4 s away it is
    // left alone, but the toast still shows.
    world->returnAt = world->time + 30;
    world->call();
    EXPECT_LE(world->returnAt, world->time + 20);
    EXPECT_GE(world->returnAt, world->time + 6);
    EXPECT_EQ(world->toasts.list.size(), 1u);

    world->returnAt = world->time + 4;
    world->call();
    EXPECT_EQ(world->returnAt, world->time + 4);
    EXPECT_EQ(world->toasts.list.size(), 2u);
}

TEST_F(WorldActions, CallingWithoutACatDoesNothing) {
    makeAndStart();
    // With no cat in the save, a call changes nothing: no toast, and lastAttention stays −100.
    const double returnAt = world->returnAt;
    world->call();
    EXPECT_EQ(world->returnAt, returnAt);
    EXPECT_TRUE(world->toasts.list.empty());
    EXPECT_EQ(world->lastAttention, -100);
}

TEST_F(WorldActions, ACalledCatReactsByItsTrust) {
    struct Case {
        const char* name;
        double trust;
        bool surprised;
    };
    // A stranger or visitor is startled for 1 s. A regular or shadow is not startled and gets a 60
    // s visit cooldown instead.
    for (const Case& c : {Case{"stranger", 0, true}, Case{"visitor", 12, true}, Case{"regular", 35, false},
                          Case{"shadow", 100, false}}) {
        SCOPED_TRACE(c.name);
        world.reset();
        store.reset();
        catOnScreen(c.trust);
        CatActor& cat = *world->actor;
        const double lonely = mind().loneliness;
        world->call();
        EXPECT_EQ(world->lastAttention, world->time);
        // Each call lowers loneliness by 0.05.
        EXPECT_DOUBLE_EQ(mind().loneliness, lonely - 0.05);
        if (c.surprised) {
            EXPECT_EQ(cat.exprOverride, Expression::surprised);
            EXPECT_EQ(cat.exprUntil, cat.time + 1);
            EXPECT_FALSE(cat.cooldowns.contains("visit"));
        } else {
            EXPECT_FALSE(cat.exprOverride);
            EXPECT_EQ(cat.cooldowns.at("visit"), cat.time + 60);
        }
        // Called again at once, it reacts again: calling reads no cooldown.
        cat.exprOverride.reset();
        world->call();
        EXPECT_EQ(cat.exprOverride.has_value(), c.surprised);
    }
}

TEST_F(WorldActions, ACatInTheAirIgnoresACall) {
    catOnScreen(40);
    // An airborne cat ignores calls: no attention and no cooldown.
    world->actor->motion = CatActor::Motion::airborne;
    world->call();
    EXPECT_EQ(world->lastAttention, -100);
    EXPECT_TRUE(world->actor->cooldowns.empty());
}

TEST_F(WorldActions, SuggestingANapToAVisitorOnlyShowsTheRefusal) {
    catOnScreen(12);
    // Snapshots the whole state to show that a visitor's refusal changes nothing saved.
    const GameState before = store->state();
    world->suggestNap();
    EXPECT_EQ(world->toasts.list.size(), 1u);
    EXPECT_TRUE(world->actor->cooldowns.empty());
    EXPECT_EQ(world->lastAttention, -100);
    EXPECT_EQ(store->state(), before);
}

TEST_F(WorldActions, SuggestingANapToARegularCountsAsAttention) {
    catOnScreen(40);
    const double lonely = mind().loneliness;
    world->suggestNap();
    EXPECT_TRUE(world->toasts.list.empty());
    // A regular gets a 600 s nap cooldown and no toast, and the suggestion counts as attention.
    EXPECT_EQ(world->actor->cooldowns.at("nap"), world->actor->time + 600);
    EXPECT_EQ(world->lastAttention, world->time);
    EXPECT_DOUBLE_EQ(mind().loneliness, lonely - 0.05);
}

TEST_F(WorldActions, NoNapIsSuggestedToACatThatIsAwayOrInTheAir) {
    giveCat();
    makeAndStart();
    // An away cat gets nothing. After arrival, an airborne cat gets nothing either.
    world->suggestNap();
    EXPECT_TRUE(world->toasts.list.empty());
    waitForCat();
    world->actor->motion = CatActor::Motion::airborne;
    world->suggestNap();
    EXPECT_TRUE(world->toasts.list.empty());
    EXPECT_EQ(world->lastAttention, -100);
}

TEST_F(WorldActions, FoodWithoutAPointLandsAheadOfTheCat) {
    catOnScreen(20);
    CatActor& cat = *world->actor;
    struct Case {
        double x;
        double facing;
        Point expected;
    };
    // Food lands 260 ahead of the cat at height 200, clamped to 40–1400. So 720 ∓ 260 gives 460 or
    // 980, 150 − 260 clamps to 40, and 1300 + 260 clamps to 1400.
    for (const Case& c : {Case{720, -1, {460, 200}}, Case{720, 1, {980, 200}}, Case{150, -1, {40, 200}},
                          Case{1300, 1, {1400, 200}}}) {
        cat.pos.x = c.x;
        cat.facing = c.facing;
        world->putOut(Food::all().front());
        const WorldItem& food = *world->items.back();
        EXPECT_EQ(food.pos, c.expected) << c.x << " facing " << c.facing;
        EXPECT_EQ(food.radius, 20);
        EXPECT_EQ(food.bounce, 0.2);
        EXPECT_EQ(food.life, 1200);
        EXPECT_EQ(food.vel, (Vec{}));
    }
    // Each put-out plays a pop at volume 1; only the last one is checked.
    EXPECT_EQ(sound->calls.back(), (RecordingSound::Call{"play", SoundEffect::pop, 1, {}}));
    EXPECT_EQ(world->lastAttention, world->time);
}

TEST_F(WorldActions, FoodPutOutForAnAbsentCatBringsItSooner) {
    giveCat();
    makeAndStart();
    world->returnAt = world->time + 100;
    world->putOut(Food::all().front());
    // With no cat on screen, the food goes to the screen's middle, x 720 at height 200, and a
    // return 100 s away comes forward to 12–35 s.
    EXPECT_EQ(world->items.back()->pos, (Point{720, 200}));
    EXPECT_GE(world->returnAt, world->time + 12);
    EXPECT_LE(world->returnAt, world->time + 35);
}

TEST_F(WorldActions, AttentionClampsTheNeedsAndClearsTheBids) {
    giveCat();
    store->mutate([](GameState& s) {
        Mind m;
        m.loneliness = 0.02;
        m.annoyance = 0.5;
        m.unansweredBids = 2;
        s.cat->mind = m;
    });
    makeAndStart();
    // Attention of 0.05 drops loneliness from 0.02 and clamps it at 0, takes annoyance from 0.5 to
    // 0.45, and clears the unanswered bids.
    world->gaveAttention(0.05);
    EXPECT_EQ(mind().loneliness, 0);
    EXPECT_DOUBLE_EQ(mind().annoyance, 0.45);
    EXPECT_EQ(mind().unansweredBids, 0);
}

TEST_F(WorldActions, AFirstIsNotedOnceWithTheWallClockDate) {
    makeAndStart();
    // Only the wall clock jumps 48 h, to show that the entry's date comes from the wall clock.
    sim.setNow(sim.now() + 48h);
    world->noteFirst("played", "It played. Briefly, and with dignity.");
    // A second note under the same key is ignored.
    world->noteFirst("played", "It played again.");
    const auto& journal = store->state().journal;
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].text, "It played. Briefly, and with dignity.");
    EXPECT_EQ(journal[0].date, wallNow());
}

TEST_F(WorldActions, HidingClearsTheDesktopAtOnce) {
    makeAndStart();
    world->putOut(Food::all().front(), Point{700, 300});
    sim.advance(0.2);
    world->beginPlacing(Food::all().front());
    world->tossToy(toyNamed("laser"));
    const auto panels = sim.liveOverlays();
    ASSERT_EQ(panels.size(), 1u);
    // Makes the overlay take clicks, so that hiding has something to undo.
    world->overlays.setInteractive(true, {700, 300}, true);
    ASSERT_FALSE(panels[0]->clickThrough);
    ASSERT_FALSE(panels[0]->layers.empty());

    // Hiding clears the drawn layers and click-through at once, and cancels the placing and the
    // toy.
    world->setHidden(sim.now() + 1h);
    EXPECT_TRUE(panels[0]->layers.empty());
    EXPECT_TRUE(panels[0]->clickThrough);
    EXPECT_FALSE(world->placing);
    EXPECT_FALSE(world->cursorToy);
    EXPECT_EQ(store->live(), (LiveState{std::nullopt, std::nullopt, false, true}));

    // Bringing it back shows the scene with the next tick.
    world->setHidden(std::nullopt);
    EXPECT_FALSE(store->live().isHidden);
    // 1.1 s covers at least one tick, after which the layers are drawn again.
    sim.advance(1.1);
    EXPECT_FALSE(panels[0]->layers.empty());
}

TEST_F(WorldActions, TheSceneComesBackWhenTheHidingTimeHasPassed) {
    makeAndStart();
    world->setHidden(sim.now() + 10s);
    EXPECT_TRUE(store->live().isHidden);
    // 12 s in 0.1 s steps passes the 10 s hiding time, which clears hiddenUntil and the published
    // flag.
    sim.advance(12, 0.1);
    EXPECT_FALSE(world->hiddenUntil);
    EXPECT_FALSE(store->live().isHidden);
}

}  // namespace
