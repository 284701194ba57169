#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "behaviour/Brain.h"
#include "behaviour/ItemBehaviors.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "model/DeskObject.h"
#include "model/Temperament.h"
#include "world/VisitFixture.h"

namespace {

// The system generator's state whose next word is 0: SplitMix64 adds its increment first and
// maps 0 to 0.
constexpr std::uint64_t nextWordIsZero = 0 - 0x9E3779B97F4A7C15ull;

class BrainChoose : public VisitFixture {
protected:
    Brain& brain() { return world->brain(); }

    void setNeeds(const Mind& mind) {
        store->mutate([&mind](GameState& s) { s.cat->mind = mind; });
    }

    // Chooses afresh: the running behaviour is dropped first.
    const Behavior& chooseNow(CatActor& cat) {
        cat.behavior.reset();
        brain().choose(cat);
        EXPECT_TRUE(cat.behavior);
        return *cat.behavior;
    }

    static std::string describe(const Behavior& b) {
        if (b.kind() == Behavior::Kind::idle) {
            static const char* flavors[] = {"look", "watch", "yawn", "stretch", "sit", "groom", "loaf",
                                            "arch", "sprawl", "roll", "scratch", "shake", "knead", "groove"};
            return std::string("idle ") + flavors[static_cast<int>(static_cast<const IdleB&>(b).flavor)];
        }
        return std::string(b.typeName());
    }

    std::shared_ptr<WorldItem> cushionAt(Point at) {
        const DeskObject cushion = *DeskObject::byID("bed");
        auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{cushion, Uuid::random()}, cushion.emoji,
                                                at, Vec{});
        item->surface = SurfaceRef::ground();
        world->items.push_back(item);
        return item;
    }
};

TEST_F(BrainChoose, AnOverVisitSendsTheCatOut) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen();
    world->time = 500;
    world->leaveAt = 400;
    cat.plan.push_back(std::make_shared<IdleB>(3, IdleB::Flavor::look));
    const Behavior& b = chooseNow(cat);
    ASSERT_EQ(b.kind(), Behavior::Kind::leave);
    EXPECT_FALSE(static_cast<const LeaveB&>(b).bolting);
    EXPECT_EQ(cat.plan.size(), 1u);
}

TEST_F(BrainChoose, ReducedMotionOnlySitsOrSleeps) {
    makeWorld(40);
    CatActor& cat = putCatOnScreen();
    world->sensors.reduceMotion = true;
    cat.plan.push_back(std::make_shared<IdleB>(3, IdleB::Flavor::look));
    Mind mind;
    mind.tiredness = 0.5;
    setNeeds(mind);
    for (int i = 0; i < 5; ++i) {
        const Behavior& b = chooseNow(cat);
        ASSERT_EQ(describe(b), "idle sit");
        EXPECT_EQ(static_cast<const IdleB&>(b).duration, 6);
    }
    mind.tiredness = 0.6;
    setNeeds(mind);
    const Behavior& b = chooseNow(cat);
    ASSERT_EQ(b.kind(), Behavior::Kind::sleep);
    EXPECT_NEAR(static_cast<const SleepB&>(b).duration, 900, 1e-9);
    EXPECT_EQ(static_cast<const SleepB&>(b).zTimer, 0);
    EXPECT_EQ(static_cast<const SleepB&>(b).snoreTimer, 8);
    // In the air it only sits.
    cat.motion = CatActor::Motion::airborne;
    EXPECT_EQ(describe(chooseNow(cat)), "idle sit");
}

TEST_F(BrainChoose, AHuffGivesExactlyOneWalkAway) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen(700);
    world->mouse = {650, 40};
    cat.cooldowns["huff"] = cat.time + 25;
    const Behavior& first = chooseNow(cat);
    ASSERT_EQ(first.kind(), Behavior::Kind::wander);
    const auto& walk = static_cast<const WanderB&>(first);
    EXPECT_EQ(walk.speed, 110);
    EXPECT_GE(walk.targetX, 700 + 220);  // away from the pointer on its left
    EXPECT_LE(walk.targetX, 700 + 420);
    EXPECT_EQ(cat.cooldowns.at("huff-walk"), cat.cooldowns.at("huff"));
    for (int i = 0; i < 20; ++i) {
        const Behavior& b = chooseNow(cat);
        EXPECT_FALSE(b.kind() == Behavior::Kind::wander && static_cast<const WanderB&>(b).speed == 110);
    }
}

TEST_F(BrainChoose, AQueuedPlanIsServedFromItsFrontBeforeTheMenus) {
    makeWorld(0);  // even a stranger
    CatActor& cat = putCatOnScreen();
    auto first = std::make_shared<IdleB>(3, IdleB::Flavor::knead);
    auto second = std::make_shared<SulkB>(4);
    cat.plan = {first, second};
    brain().choose(cat);
    EXPECT_EQ(cat.behavior, first);
    cat.behavior.reset();
    brain().choose(cat);
    EXPECT_EQ(cat.behavior, second);
    EXPECT_TRUE(cat.plan.empty());
}

TEST_F(BrainChoose, AStrangerOnlyChoosesFromItsMenu) {
    makeWorld(0);
    CatActor& cat = putCatOnScreen(100);
    Mind mind;
    mind.hunger = 1;  // would hunt
    mind.tiredness = 1;  // would sleep
    setNeeds(mind);
    world->welcomeBack = true;
    std::map<std::string, int> seen;
    const Rect f = world->screens.front().frame;
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0) cat.cooldowns.clear();
        const Behavior& b = chooseNow(cat);
        const std::string name = describe(b);
        ++seen[name];
        if (b.kind() == Behavior::Kind::wander) {
            const auto& walk = static_cast<const WanderB&>(b);
            EXPECT_EQ(walk.speed, 60);
            EXPECT_FALSE(walk.willHopOff);
            EXPECT_GE(walk.targetX, f.minX() + 90);
            EXPECT_LE(walk.targetX, f.minX() + 0.14 * f.w);
        } else {
            EXPECT_TRUE(name == "idle watch" || name == "idle sit" || name == "idle groom") << name;
        }
    }
    EXPECT_EQ(seen.size(), 4u);
    // The welcome back waits for a cat past the stranger's menu.
    EXPECT_TRUE(world->welcomeBack);
}

TEST_F(BrainChoose, TheStrangersEdgeWalkStaysOnANarrowScreen) {
    sim.facts.screens = {platform::ScreenInfo{{0, 0, 600, 400}, {0, 0, 600, 400}, 1}};
    makeWorld(0);
    for (const double x : {50.0, 550.0}) {
        CatActor& cat = putCatOnScreen(x);
        int walks = 0;
        for (int i = 0; i < 200 && walks < 10; ++i) {
            cat.cooldowns.clear();
            const Behavior& b = chooseNow(cat);
            if (b.kind() != Behavior::Kind::wander) continue;
            ++walks;
            const double target = static_cast<const WanderB&>(b).targetX;
            // The band 84..90 pt in from the near edge.
            if (x < 300) {
                EXPECT_GE(target, 84);
                EXPECT_LE(target, 90);
            } else {
                EXPECT_GE(target, 510);
                EXPECT_LE(target, 516);
            }
        }
        EXPECT_EQ(walks, 10);
    }
}

TEST_F(BrainChoose, AWelcomeBackIsConsumedWhetherOrNotItLeadsToAVisit) {
    struct Case {
        double trust;
        bool comesToYou;
        bool visits;
    };
    for (const Case& c : {Case{20, true, false}, Case{70, false, false}, Case{70, true, true}, Case{100, true, true}}) {
        store.reset();
        makeWorld(c.trust);
        store->mutate([&c](GameState& s) { s.settings.comesToYou = c.comesToYou; });
        CatActor& cat = putCatOnScreen();
        world->welcomeBack = true;
        const Behavior& b = chooseNow(cat);
        EXPECT_FALSE(world->welcomeBack) << c.trust;
        EXPECT_EQ(b.kind() == Behavior::Kind::visitCursor, c.visits) << c.trust;
        if (c.visits) {
            EXPECT_EQ(static_cast<const VisitCursorB&>(b).stay, 6);
            EXPECT_EQ(cat.cooldowns.at("visit"), cat.time + 150);
        }
        world.reset();
    }
}

TEST_F(BrainChoose, ABidWantWhileAskingIsOnHoldFallsThrough) {
    makeWorld(70);  // a friend may come to you
    CatActor& cat = putCatOnScreen();
    Mind lonely;
    lonely.tiredness = 0;
    lonely.hunger = 0;
    lonely.restlessness = 0;
    lonely.curiosity = 0;
    lonely.loneliness = 1;
    lonely.unansweredBids = 2;
    setNeeds(lonely);
    const Behavior& bid = chooseNow(cat);
    ASSERT_EQ(bid.kind(), Behavior::Kind::bid);
    EXPECT_EQ(static_cast<const BidB&>(bid).rung, 2);
    EXPECT_EQ(static_cast<const BidB&>(bid).startedAt, world->time);

    for (int i = 0; i < 20; ++i) {
        cat.cooldowns = {{"ask", cat.time + 100}};
        EXPECT_NE(chooseNow(cat).kind(), Behavior::Kind::bid);
    }
    // While the user works and asks for quiet, it falls through to the quiet menu.
    world->sensors.typingRate = 5;
    for (int i = 0; i < 20; ++i) {
        cat.cooldowns = {{"ask", cat.time + 100}};
        const std::string name = describe(chooseNow(cat));
        EXPECT_TRUE(name == "idle loaf" || name == "idle sit" || name == "idle sprawl" || name == "idle groom") << name;
    }
}

TEST_F(BrainChoose, WeightedRunsByWeight) {
    makeWorld(0);
    std::vector<int> runs(3, 0);
    auto options = [&](double a, double b, double c) {
        return std::vector<Brain::Option>{
            {a, [&] { ++runs[0]; }}, {b, [&] { ++runs[1]; }}, {c, [&] { ++runs[2]; }}};
    };
    {
        // A draw of exactly 0 takes the first option, whatever its weight.
        SystemRandomOverride zero(nextWordIsZero);
        brain().weighted(options(0, 1, 0));
        EXPECT_EQ(runs, (std::vector<int>{1, 0, 0}));
    }
    runs.assign(3, 0);
    for (int i = 0; i < 200; ++i) brain().weighted(options(0, 1, 0));
    EXPECT_EQ(runs, (std::vector<int>{0, 200, 0}));

    runs.assign(3, 0);
    brain().weighted(options(0, 0, 0));
    brain().weighted(options(-1, 0.5, 0));
    brain().weighted({});
    EXPECT_EQ(runs, (std::vector<int>{0, 0, 0}));

    runs.assign(3, 0);
    for (int i = 0; i < 4000; ++i) brain().weighted(options(1, 2, 1));
    EXPECT_NEAR(runs[1] / 4000.0, 0.5, 0.04);
    EXPECT_NEAR(runs[0] / 4000.0, 0.25, 0.04);
}

TEST_F(BrainChoose, GoingToSleepWithoutABed) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen();
    Mind sleepy;
    sleepy.tiredness = 0.4;
    cat.plan.push_back(std::make_shared<SulkB>(3));
    brain().goToSleep(cat, sleepy, Temperament());
    ASSERT_TRUE(cat.behavior);
    EXPECT_EQ(describe(*cat.behavior), "idle yawn");
    EXPECT_EQ(static_cast<const IdleB&>(*cat.behavior).duration, 1.7);
    ASSERT_EQ(cat.plan.size(), 3u);
    EXPECT_EQ(describe(*cat.plan[0]), "idle knead");
    ASSERT_EQ(cat.plan[1]->kind(), Behavior::Kind::sleep);
    EXPECT_NEAR(static_cast<const SleepB&>(*cat.plan[1]).duration, 600, 1e-9);
    EXPECT_EQ(describe(*cat.plan[2]), "idle stretch");
    EXPECT_EQ(static_cast<const IdleB&>(*cat.plan[2]).duration, 5.6);

    // While the user is busy it does not yawn; a barely tired cat still sleeps 180 s.
    world->sensors.micInUse = true;
    cat.behavior.reset();
    sleepy.tiredness = 0.05;
    brain().goToSleep(cat, sleepy, Temperament());
    EXPECT_EQ(describe(*cat.behavior), "idle knead");
    ASSERT_EQ(cat.plan.size(), 2u);
    EXPECT_NEAR(static_cast<const SleepB&>(*cat.plan[0]).duration, 180, 1e-9);
}

TEST_F(BrainChoose, GoingToSleepWithABedInReach) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen(700);
    auto far = cushionAt({700 + 1300, floorY() + 30});  // too far along
    auto bed = cushionAt({900, floorY() + 30});
    Mind sleepy;
    sleepy.tiredness = 1;
    brain().goToSleep(cat, sleepy, Temperament());
    ASSERT_TRUE(cat.behavior);
    ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::useObject);
    const auto& use = static_cast<const UseObjectB&>(*cat.behavior);
    EXPECT_EQ(use.item, bed);
    EXPECT_TRUE(use.sleeping);
    EXPECT_EQ(use.seconds, 1500);
    ASSERT_EQ(cat.plan.size(), 1u);
    EXPECT_EQ(describe(*cat.plan[0]), "idle stretch");
}

TEST_F(BrainChoose, NappingUpHighHopsFirstAndQueuesTheWholeList) {
    std::uint32_t seed = 1;
    while (!Temperament(seed).napsUpHigh) ++seed;
    makeWorld(40);
    store->mutate([seed](GameState& s) { s.cat->dna.seed = seed; });
    sim.facts.windowList = std::vector<platform::RawWindow>{
        {5, 0, Rect{500, 900 - 300, 600, 300}, 1.0, 105, "Editor"}};
    world->tracker.refresh(world->usableScreens());
    ASSERT_FALSE(world->tracker.platforms().empty());
    CatActor& cat = putCatOnScreen(700);
    Mind sleepy;
    sleepy.tiredness = 0.8;
    brain().goToSleep(cat, sleepy, Temperament(seed));
    ASSERT_TRUE(cat.behavior);
    ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::hopTo);
    const Point target = static_cast<const HopToB&>(*cat.behavior).target;
    EXPECT_EQ(target.y, 300);
    EXPECT_GE(target.x, 500);
    EXPECT_LE(target.x, 1100);
    EXPECT_EQ(cat.cooldowns.at("hop"), cat.time + 40);
    ASSERT_EQ(cat.plan.size(), 4u);
    EXPECT_EQ(describe(*cat.plan[0]), "idle yawn");
    EXPECT_EQ(describe(*cat.plan[1]), "idle knead");
    EXPECT_EQ(cat.plan[2]->kind(), Behavior::Kind::sleep);
    EXPECT_EQ(describe(*cat.plan[3]), "idle stretch");
}

TEST_F(BrainChoose, LoungingWeighsRestAndActivityByTheEnergySetting) {
    // A visitor on the floor, no objects, the pointer still: the options that can run are
    // look 2.4, sit 2k, loaf 1.6k, sprawl 0.8k, yawn 0.5, wander 0.8t, groom 1.2, stretch 0.9,
    // arch 0.08, scratch 0.6 and shake 0.25.
    struct Case {
        Energy energy;
        double t, k;
    };
    for (const Case& c : {Case{Energy::sleepy, 0.4, 2.5}, Case{Energy::easygoing, 1, 1}, Case{Energy::lively, 2.2, 1 / 1.4}}) {
        SCOPED_TRACE(static_cast<int>(c.energy));
        store.reset();
        makeWorld(20);
        store->mutate([&c](GameState& s) { s.settings.energy = c.energy; });
        CatActor& cat = putCatOnScreen();
        const double sum = 2.4 + 4.4 * c.k + 0.5 + 0.8 * c.t + 1.2 + 0.9 + 0.08 + 0.6 + 0.25;
        const int n = 4000;
        int resting = 0, walks = 0, other = 0;
        for (int i = 0; i < n; ++i) {
            cat.cooldowns.clear();
            cat.behavior.reset();
            brain().lounge(cat, TrustStage::visitor);
            ASSERT_TRUE(cat.behavior);
            const std::string name = describe(*cat.behavior);
            if (name == "idle sit" || name == "idle loaf" || name == "idle sprawl") {
                ++resting;
                const double d = static_cast<const IdleB&>(*cat.behavior).duration;
                const double lo = name == "idle sit" ? 10 : 20;
                const double hi = name == "idle sit" ? 30 : name == "idle loaf" ? 60 : 50;
                EXPECT_GE(d, lo * c.k - 1e-9);
                EXPECT_LE(d, hi * c.k + 1e-9);
            } else if (cat.behavior->kind() == Behavior::Kind::wander) {
                ++walks;
                const double speed = static_cast<const WanderB&>(*cat.behavior).speed;
                const double factor = std::min(std::max(c.t, 0.8), 1.5);
                EXPECT_GE(speed, 55 * factor - 1e-9);
                EXPECT_LE(speed, 115 * factor + 1e-9);
            } else {
                ++other;
                EXPECT_NE(name, "idle roll");  // a visitor does not roll
            }
        }
        EXPECT_NEAR(resting / double(n), 4.4 * c.k / sum, 0.03);
        EXPECT_NEAR(walks / double(n), 0.8 * c.t / sum, 0.03);
        world.reset();
    }
}

TEST_F(BrainChoose, ExploringAsAVisitorWanders) {
    makeWorld(20);
    CatActor& cat = putCatOnScreen();
    Mind curious;
    curious.tiredness = 0;
    curious.hunger = 0;
    curious.restlessness = 0;
    curious.loneliness = 0;
    curious.curiosity = 1;
    setNeeds(curious);
    // A visitor may not roam: explore scores 0, and it lounges.
    for (int i = 0; i < 10; ++i) EXPECT_NE(chooseNow(cat).kind(), Behavior::Kind::hopTo);

    // A regular with a window in reach hops, and the want costs curiosity.
    setTrust(40);
    setNeeds(curious);
    sim.facts.windowList = std::vector<platform::RawWindow>{
        {5, 0, Rect{500, 900 - 300, 600, 300}, 1.0, 105, "Editor"}};
    world->tracker.refresh(world->usableScreens());
    EXPECT_EQ(chooseNow(cat).kind(), Behavior::Kind::hopTo);
    EXPECT_NEAR(needs().curiosity, 0.6, 1e-12);
    EXPECT_EQ(cat.cooldowns.at("hop"), cat.time + 40);
}

} // namespace
