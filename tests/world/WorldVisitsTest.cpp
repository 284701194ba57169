/*
 * Checks what happens when a cat arrives and leaves: the side it enters from, where it walks in to
 * and its patience, how long a visit lasts, meeting the first stray, the arrival meow, the return
 * time after leaving, finds brought on errands and a startled arrival. Each test builds a world
 * through VisitFixture at a chosen trust, then calls catArrives, rollVisitLength, catLeft or
 * startle directly. Fixed random seeds repeat the arrivals, so ranges and sets of sides can be
 * checked across many draws. Tables reset the store and world for each row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "behaviour/TravelBehaviors.h"
#include "support/OffscreenGui.h"
#include "world/VisitFixture.h"

namespace {

class WorldVisits : public VisitFixture {
protected:
    // Arrives afresh under each generator seed and gathers the sides it came in from.
    std::set<int> entrySides(int seeds = 40) {
        std::set<int> sides;
        for (int seed = 1; seed <= seeds; ++seed) {
            SystemRandomOverride fixed(static_cast<std::uint64_t>(seed));
            // The actor is dropped before each arrival so catArrives makes a new one under every
            // seed.
            world->actor.reset();
            world->catArrives();
            const CatActor& cat = *world->actor;
            const Rect r = world->screens.empty() ? world->bounds : world->screens.front().visible;
            // Arrivals start on the floor of the first screen's visible area, or of the bounds
            // when there are no screens, 120 points beyond the side they walk in from.
            EXPECT_EQ(cat.pos.y, r.minY());
            if (cat.facing > 0) {
                EXPECT_EQ(cat.pos.x, r.minX() - 120);
            } else {
                EXPECT_EQ(cat.pos.x, r.maxX() + 120);
            }
            sides.insert(cat.facing > 0 ? -1 : 1);  // -1: from the left
        }
        return sides;
    }

    // visibleBottom raises the bottom of the visible area by that many points, as a dock does.
    static platform::ScreenInfo screen(Rect frame, double visibleBottom = 0) {
        return {frame, Rect{frame.x, frame.y + visibleBottom, frame.w, frame.h - visibleBottom}, 1};
    }
};

TEST_F(WorldVisits, TheSideItComesInFrom) {
    struct Case {
        const char* name;
        std::vector<platform::ScreenInfo> screens;
        std::set<int> sides;
    };
    // A neighbour at the same floor closes that side; the last two screen rows put the limit
    // between 52 and 53, so a neighbour starting 20 points above the 32-point floor still closes
    // it and 21 points does not.
    const Case cases[] = {
        {"one screen", {screen({0, 0, 1440, 900}, 32)}, {-1, 1}},
        {"a neighbour on the right", {screen({0, 0, 1440, 900}, 32), screen({1440, 0, 1920, 1080})}, {-1}},
        {"a neighbour on the left", {screen({0, 0, 1440, 900}, 32), screen({-1920, 0, 1920, 1080})}, {1}},
        {"neighbours on both sides",
         {screen({0, 0, 1440, 900}), screen({1440, 0, 1920, 1080}), screen({-1280, 0, 1280, 800})},
         {-1, 1}},
        {"a neighbour starting above the floor", {screen({0, 0, 1440, 900}, 32), screen({1440, 53, 1920, 1080})},
         {-1, 1}},
        {"a neighbour starting just at it", {screen({0, 0, 1440, 900}, 32), screen({1440, 52, 1920, 1080})}, {-1}},
        {"no screens", {}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        sim.facts.screens = c.screens;
        makeWorld(20);
        EXPECT_EQ(entrySides(), c.sides);
        world.reset();
    }
}

TEST_F(WorldVisits, AStrangerComesNearTheEdgeWithNoPatience) {
    makeWorld(0);
    const Rect r = world->screens.front().visible;
    for (int seed = 1; seed <= 30; ++seed) {
        SystemRandomOverride fixed(static_cast<std::uint64_t>(seed));
        world->actor.reset();
        world->catArrives();
        const CatActor& cat = *world->actor;
        EXPECT_EQ(cat.tolerance, 0);
        ASSERT_TRUE(cat.behavior);
        ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::arrive);
        const double target = static_cast<const ArriveB&>(*cat.behavior).targetX;
        // How far the walk-in target lies inside the entry edge, which must be 5 to 12 percent of
        // the visible width.
        const double in = cat.facing > 0 ? target - r.minX() : r.maxX() - target;
        EXPECT_GE(in, 0.05 * r.w);
        EXPECT_LE(in, 0.12 * r.w);
    }
    // A regular's patience is drawn around its base of 9.
    setTrust(40);
    world->actor.reset();
    world->catArrives();
    EXPECT_GE(world->actor->tolerance, 0.7 * 9);
    EXPECT_LE(world->actor->tolerance, 1.3 * 9);
}

TEST_F(WorldVisits, HowLongAVisitLasts) {
    struct Case {
        const char* name;
        double trust;
        bool staysAround;
        bool bringsFinds;
        int findsToday;
        double lo, hi;  // 0, 0: stays
        bool errand;
    };
    // The rows show an owed find makes an errand ending 2400 to 5400 s out, even for a shadow,
    // while no leave time is set for a shadow without one or a cat that stays around with no find
    // owed.
    const Case cases[] = {
        {"stranger", 0, true, true, 0, 70, 150, false},
        {"visitor, stays around", 20, true, true, 0, 300, 600, false},
        {"regular", 40, false, true, 0, 1200, 2400, false},
        {"regular, stays around, owes a find", 40, true, true, 0, 2400, 5400, true},
        {"regular, stays around, finds done", 40, true, true, 1, 0, 0, false},
        {"friend", 70, false, true, 0, 2700, 5400, false},
        {"friend, stays around, no finds", 70, true, false, 0, 0, 0, false},
        {"shadow, no finds", 100, false, false, 0, 0, 0, false},
        {"shadow, owes finds", 100, false, true, 2, 2400, 5400, true},
        {"shadow, finds done", 100, false, true, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        store.reset();
        makeWorld(c.trust);
        store->mutate([&c](GameState& s) {
            s.settings.staysAround = c.staysAround;
            s.settings.bringsFinds = c.bringsFinds;
            s.findsToday = c.findsToday;
        });
        world->time = 1000;
        for (int seed = 1; seed <= 10; ++seed) {
            SystemRandomOverride fixed(static_cast<std::uint64_t>(seed));
            world->rollVisitLength();
            EXPECT_EQ(world->onErrand, c.errand) << c.name;
            if (c.hi == 0) {
                EXPECT_FALSE(world->leaveAt) << c.name;
                continue;
            }
            ASSERT_TRUE(world->leaveAt) << c.name;
            EXPECT_GE(*world->leaveAt - 1000, c.lo) << c.name;
            EXPECT_LE(*world->leaveAt - 1000, c.hi) << c.name;
        }
        world.reset();
    }
}

TEST_F(WorldVisits, TheFirstArrivalMeetsAStrayAndSavesIt) {
    make();
    // The screens are built by hand without start, so the arrival is driven directly at time 5.
    world->rebuildScreens();
    world->time = 5;
    world->catArrives();
    ASSERT_TRUE(store->state().cat);
    ASSERT_TRUE(world->actor);
    EXPECT_EQ(world->actor->id, store->state().cat->id);
    // Rolled before the stray existed: a stranger's visit.
    ASSERT_TRUE(world->leaveAt);
    // 75 to 155 is the stranger's 70 to 150 s counted from time 5.
    EXPECT_GE(*world->leaveAt, 75);
    EXPECT_LE(*world->leaveAt, 155);
    const Cat& cat = *store->state().cat;
    EXPECT_EQ(cat.trust, 0);
    EXPECT_NE(cat.stage, LifeStage::baby);
    ASSERT_EQ(store->state().journal.size(), 1u);
    const std::string& line = store->state().journal.front().text;
    EXPECT_EQ(line.rfind("A ", 0), 0u);
    EXPECT_NE(line.find(" cat was watching from the edge of the screen."), std::string::npos);
    ASSERT_EQ(world->toasts.list.size(), 1u);
    EXPECT_EQ(world->toasts.list.front().text, "Something's watching from the edge of your screen.");
    EXPECT_EQ(world->toasts.list.front().life, 7);
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    EXPECT_TRUE(store->state().firsts.contains("met"));
    // No meow for a stranger.
    for (const auto& call : sound->calls) EXPECT_NE(call.what, "meow");

    // Meeting again (a lost record) writes no second line.
    store->mutate([](GameState& s) { s.cat.reset(); });
    world->actor.reset();
    world->catArrives();
    EXPECT_EQ(store->state().journal.size(), 1u);
}

TEST_F(WorldVisits, AFriendMeowsOnArrivalUnlessTheUserIsBusy) {
    makeWorld(70);
    world->catArrives();
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].what, "meow");
    EXPECT_EQ(sound->calls[0].text, "mew");
    world->actor.reset();
    // A typing rate of 3 makes the user busy, so the second arrival makes no sound.
    world->sensors.typingRate = 3;
    world->catArrives();
    EXPECT_EQ(sound->calls.size(), 1u);
}

TEST_F(WorldVisits, LeavingSetsTheReturn) {
    const Food food = Food::all().front();
    struct Case {
        const char* name;
        double trust;
        int foods;
        bool refused;
        double lo, hi;
    };
    const Case cases[] = {
        {"a stranger", 0, 0, false, 360, 900},
        {"a visitor", 20, 0, false, 240, 600},
        {"a shadow", 100, 0, false, 60, 120},
        {"food waiting", 0, 1, false, 15, 40},
        {"only a refused food", 20, 1, true, 240, 600},
    };
    for (const Case& c : cases) {
        store.reset();
        makeWorld(c.trust);
        for (int i = 0; i < c.foods; ++i) {
            auto item = foodItem(food);
            item->refused = c.refused;
            world->items.push_back(item);
        }
        int changes = 0;
        // stateChanged must fire exactly once on leaving.
        world->stateChanged = [&changes] { ++changes; };
        putCatOnScreen();
        world->onErrand = true;
        world->edgeOfPatience = true;
        world->pressedCat = true;
        world->time = 100;
        // Leaving clears the actor and the patience and press flags, marks the cat away and turns
        // the errand into bringingSomething; a waiting food brings it back in 15 to 40 s, but a
        // refused one does not count.
        world->catLeft();
        EXPECT_FALSE(world->actor) << c.name;
        EXPECT_TRUE(world->bringingSomething) << c.name;
        EXPECT_FALSE(world->edgeOfPatience);
        EXPECT_FALSE(world->pressedCat);
        EXPECT_FALSE(store->live().catIsHere) << c.name;
        EXPECT_EQ(changes, 1);
        EXPECT_GE(world->returnAt - 100, c.lo) << c.name;
        EXPECT_LE(world->returnAt - 100, c.hi) << c.name;
        world.reset();
    }
}

TEST_F(WorldVisits, AnErrandBringsAFindForCertain) {
    makeWorld(20);  // a visitor: one find a day
    for (int seed = 1; seed <= 10; ++seed) {
        SystemRandomOverride fixed(static_cast<std::uint64_t>(seed));
        store->mutate([](GameState& s) { s.findsToday = 0; });
        world->items.clear();
        world->actor.reset();
        // bringingSomething makes this arrival carry a find: radius 20, life 1800, added to items
        // and counted in findsToday.
        world->bringingSomething = true;
        world->catArrives();
        EXPECT_FALSE(world->bringingSomething);
        const std::shared_ptr<WorldItem> find = world->actor->carrying;
        ASSERT_TRUE(find) << seed;
        EXPECT_TRUE(find->find());
        EXPECT_TRUE(find->isCarried);
        EXPECT_EQ(find->radius, 20);
        EXPECT_EQ(find->life, 1800);
        EXPECT_EQ(world->items.size(), 1u);
        EXPECT_EQ(store->state().findsToday, 1);
    }
    // The day's finds are used up: none, even when owed.
    world->actor.reset();
    world->bringingSomething = true;
    world->catArrives();
    EXPECT_FALSE(world->actor->carrying);
    EXPECT_EQ(store->state().findsToday, 1);
}

TEST_F(WorldVisits, StartlingAnArrivingCatDropsItsFindAndSendsItOff) {
    makeWorld(20);
    world->bringingSomething = true;
    world->catArrives();
    std::shared_ptr<CatActor> cat = world->actor;
    const std::shared_ptr<WorldItem> find = cat->carrying;
    ASSERT_TRUE(find);
    // The find drops ahead of the cat, 0.45 body sizes forward and 0.4 up, tossed 30 forward and
    // 90 up, while the cat looks scared for 2 s and bolts.
    world->startle(*cat);
    EXPECT_FALSE(cat->carrying);
    EXPECT_FALSE(find->isCarried);
    const double s = cat->size();
    EXPECT_NEAR(find->pos.x, cat->pos.x + cat->facing * s * 0.45, 1e-9);
    EXPECT_NEAR(find->pos.y, cat->pos.y + s * 0.4, 1e-9);
    EXPECT_EQ(find->vel.dx, 30 * cat->facing);
    EXPECT_EQ(find->vel.dy, 90);
    EXPECT_EQ(cat->exprOverride, Expression::scared);
    EXPECT_EQ(cat->exprUntil, cat->time + 2);
    ASSERT_TRUE(cat->behavior);
    ASSERT_EQ(cat->behavior->kind(), Behavior::Kind::leave);
    EXPECT_TRUE(static_cast<const LeaveB&>(*cat->behavior).bolting);
    EXPECT_EQ(journalTexts().back(), "It bolted the moment you came near.");
}

} // namespace
