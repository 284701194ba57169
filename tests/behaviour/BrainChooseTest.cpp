/*
 * Tests how the Brain picks the cat's next behaviour during a visit. BrainChoose clears the
 * running behaviour and calls choose, or calls goToSleep, lounge and weighted directly, under set
 * trust, needs, sensors, plans and windows. Many tests repeat the choice hundreds or thousands of
 * times and check the spread of results. BrainScripted instead loads brain().chances.script with
 * 64-bit words so that each draw is known. It then checks exact targets, durations, cooldowns,
 * plans and need costs, and requires that the choice used up every scripted word. The argument to
 * makeWorld is the cat's trust.
 */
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

    // Replaces the whole mind, so any need the test does not set takes Mind's default.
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

    // Names idle behaviours by flavour so results compare as strings; the table is indexed by the
    // flavour's underlying value, so its order must follow IdleB::Flavor.
    static std::string describe(const Behavior& b) {
        if (b.kind() == Behavior::Kind::idle) {
            static const char* flavors[] = {"look", "watch", "yawn", "stretch", "sit", "groom", "loaf",
                                            "arch", "sprawl", "roll", "scratch", "shake", "knead", "groove"};
            return std::string("idle ") + flavors[static_cast<int>(static_cast<const IdleB&>(b).flavor)];
        }
        return std::string(b.typeName());
    }

    // Places the catalogue's "bed" object on the ground and adds it to world->items, where
    // goToSleep looks for beds.
    std::shared_ptr<WorldItem> cushionAt(Point at) {
        const DeskObject cushion = *DeskObject::byID("bed");
        auto item = std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{cushion, Uuid::random()}, cushion.emoji,
                                                at, Vec{});
        item->surface = SurfaceRef::ground();
        world->items.push_back(item);
        return item;
    }
};

// With world time 500 past leaveAt 400, the choice is a leave that is not bolting, made ahead of
// the queued look, which stays in the plan.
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

// Under reduced motion, tiredness 0.5 gives only a 6 s sit and 0.6 gives a 900 s sleep starting
// with zTimer 0 and snoreTimer 8.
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

// A huff cooldown still running, with the pointer 50 pt to the cat's left, gives one walk at speed
// 110 to between 220 and 420 pt on the right.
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
    // The walk records huff-walk with the huff's own expiry, and the 20 later choices must bring
    // no second speed-110 walk while it runs.
    EXPECT_EQ(cat.cooldowns.at("huff-walk"), cat.cooldowns.at("huff"));
    for (int i = 0; i < 20; ++i) {
        const Behavior& b = chooseNow(cat);
        EXPECT_FALSE(b.kind() == Behavior::Kind::wander && static_cast<const WanderB&>(b).speed == 110);
    }
}

// Planned behaviours are served one per choice in queue order, even at trust 0, and the plan is
// empty after the second.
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

// At trust 0 needs and the welcome back are ignored. Only watch, sit, groom, or a walk at speed 60
// that never hops off, toward the band from 90 pt to 14% of the screen's width from its left side,
// where the cat stands at x 100. All four must appear in 300 choices.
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
        // Clearing the cooldowns every 10 choices lets the cooldown-gated options come back.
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

// On a 600 pt wide screen, 14% of the width is 84 pt, less than the 90 pt minimum. The band is
// therefore 84 to 90 pt from the nearer side: from the left for x 50, and 510 to 516 for x 550.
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

// Each case rebuilds the store and the world. The flag is cleared in every case, but only the
// cases with trust 70 and 100 and comesToYou on give a visit, which stays 6 s and sets the visit
// cooldown 150 s ahead.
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

// With loneliness the only need and two unanswered bids, the choice is a bid on rung 2, stamped
// with the world time when it started.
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
        // cooldowns is replaced as a whole map each time, so only the ask cooldown runs, and it
        // keeps any bid out.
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

// weighted draws a point in the sum of the weights and runs the option it lands in. A draw of
// exactly 0 runs the first option even at weight 0. Otherwise an option of weight 0 never runs.
// Nothing runs for weights 0, 0, 0, for -1, 0.5, 0 or for an empty list. Weights 1, 2, 1 give
// about 25%, 50% and 25% over 4000 runs.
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

// Without a bed, goToSleep starts a 1.7 s yawn and replaces the plan, dropping the queued sulk,
// with knead, sleep and a 5.6 s stretch. Tiredness 0.4 gives a sleep of 600 s.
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
    // With the microphone in use there is no yawn: knead runs at once and only the sleep and the
    // stretch are queued; tiredness 0.05 gives 180 s.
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
    // This cushion is 1300 pt from the cat and must be passed over for the one 200 pt away.
    auto far = cushionAt({700 + 1300, floorY() + 30});  // too far along
    auto bed = cushionAt({900, floorY() + 30});
    Mind sleepy;
    sleepy.tiredness = 1;
    // A bed in reach becomes a sleeping UseObjectB of 1500 s, with only the stretch queued after
    // it.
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

// Searches seeds from 1 for a temperament that naps up high. The window's top is at 900 - 600 =
// 300 above the floor, so the hop aims at y 300 within the window's 500 to 1100 span and sets the
// hop cooldown 40 s ahead. Yawn, knead, sleep and stretch are queued behind the hop.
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
    // Each energy setting scales the activity weights by t and the rest durations by k: sleepy 0.4
    // and 2.5, easygoing 1 and 1, lively 2.2 and 1/1.4.
    for (const Case& c : {Case{Energy::sleepy, 0.4, 2.5}, Case{Energy::easygoing, 1, 1}, Case{Energy::lively, 2.2, 1 / 1.4}}) {
        SCOPED_TRACE(static_cast<int>(c.energy));
        store.reset();
        makeWorld(20);
        store->mutate([&c](GameState& s) { s.settings.energy = c.energy; });
        CatActor& cat = putCatOnScreen();
        // 4.4 is the three resting weights before k: 2 + 1.6 + 0.8.
        const double sum = 2.4 + 4.4 * c.k + 0.5 + 0.8 * c.t + 1.2 + 0.9 + 0.08 + 0.6 + 0.25;
        const int n = 4000;
        int resting = 0, walks = 0, other = 0;
        for (int i = 0; i < n; ++i) {
            // Clearing cooldowns and the behaviour every time keeps every gated option on the menu
            // for each of the 4000 draws.
            cat.cooldowns.clear();
            cat.behavior.reset();
            brain().lounge(cat, TrustStage::visitor);
            ASSERT_TRUE(cat.behavior);
            const std::string name = describe(*cat.behavior);
            if (name == "idle sit" || name == "idle loaf" || name == "idle sprawl") {
                ++resting;
                const double d = static_cast<const IdleB&>(*cat.behavior).duration;
                // Sit lasts 10 to 30 s and loaf 20 to 60 s, sprawl 20 to 50 s, each times k.
                const double lo = name == "idle sit" ? 10 : 20;
                const double hi = name == "idle sit" ? 30 : name == "idle loaf" ? 60 : 50;
                EXPECT_GE(d, lo * c.k - 1e-9);
                EXPECT_LE(d, hi * c.k + 1e-9);
            } else if (cat.behavior->kind() == Behavior::Kind::wander) {
                ++walks;
                const double speed = static_cast<const WanderB&>(*cat.behavior).speed;
                // The walk speed of 55 to 115 is scaled by t, clamped to 0.8..1.5: lively's 2.2
                // becomes 1.5 and sleepy's 0.4 becomes 0.8.
                const double factor = std::min(std::max(c.t, 0.8), 1.5);
                EXPECT_GE(speed, 55 * factor - 1e-9);
                EXPECT_LE(speed, 115 * factor + 1e-9);
            } else {
                ++other;
                EXPECT_NE(name, "idle roll");  // a visitor does not roll
            }
        }
        // The shares of rest and walks must match their weights' part of the sum within 3 points.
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
    // A regular with a reachable top hops, sets the hop cooldown 40 s ahead and pays 0.4
    // curiosity, from 1 to 0.6.
    EXPECT_EQ(chooseNow(cat).kind(), Behavior::Kind::hopTo);
    EXPECT_NEAR(needs().curiosity, 0.6, 1e-12);
    EXPECT_EQ(cat.cooldowns.at("hop"), cat.time + 40);
}

// ---- single choices, with the brain's chances scripted ---------------------------------------

// Words for the brain's script. A uniform draw gives its low end for `low`, its midpoint for
// `mid` and its high end for `high`; an integer below n is 0 for `low`; a coin is heads (+1)
// for `low` and `mid` and tails (-1) for `tails`.
constexpr std::uint64_t low = 1;
constexpr std::uint64_t mid = 1ull << 63;
constexpr std::uint64_t high = ~0ull;
constexpr std::uint64_t tails = 1ull << 17;

// The word that lands a menu's draw at `fraction` of its weights' sum.
std::uint64_t menuAt(double fraction) { return static_cast<std::uint64_t>(fraction * 0x1p53); }

// The want's draw: six factors of exactly 1, so that the highest score wins.
const std::vector<std::uint64_t> evenWant(6, mid);

// Each test calls begin for each row, which resets and rebuilds both the world and the store so
// that no state carries over between rows.
class BrainScripted : public BrainChoose {
protected:
    // The 1440 x 875 usable points of the first screen, floor at 0; an adult of 108 pt that
    // can jump 520 pt up, on the floor at x.
    CatActor& begin(double trust, double x = 700) {
        world.reset();
        store.reset();
        makeWorld(trust);
        // Forces an adult, so that the size of 108 pt and the reach the rows count on hold
        // whatever the trust.
        store->mutate([](GameState& s) { s.cat->stage = LifeStage::adult; });
        return putCatOnScreen(x);
    }

    // Every need at 0 but one at 1 (or none).
    void needOnly(double Mind::*need) {
        Mind mind;
        mind.tiredness = mind.hunger = mind.restlessness = mind.loneliness = mind.curiosity = 0;
        if (need) mind.*need = 1;
        setNeeds(mind);
    }

    // Windows front to back: id, left, width and the height of the top above the floor.
    struct Top {
        std::uint32_t id;
        double x, w, top;
    };
    // Each window's server rectangle starts 900 - top from the screen's top and is top - 50 tall,
    // so its top edge stands `top` above the floor. The tracker is refreshed at once so that its
    // platforms exist before the choice.
    void setTops(const std::vector<Top>& tops) {
        std::vector<platform::RawWindow> list;
        for (const Top& t : tops)
            list.push_back({t.id, 0, Rect{t.x, 900 - t.top, t.w, t.top - 50}, 1.0, 100 + static_cast<int>(t.id), "Editor"});
        sim.facts.windowList = list;
        world->tracker.refresh(world->usableScreens());
    }

    // Chooses with these words first, and checks that the choice drew every one of them.
    const Behavior& chooseWith(CatActor& cat, std::vector<std::uint64_t> words) {
        // Chance draws take words from the front of script. Words left over mean the choice drew
        // fewer times than the row expects.
        brain().chances.script.assign(words.begin(), words.end());
        const Behavior& b = chooseNow(cat);
        EXPECT_TRUE(brain().chances.script.empty()) << brain().chances.script.size() << " words left";
        return b;
    }

    static std::vector<std::uint64_t> join(std::vector<std::uint64_t> a, const std::vector<std::uint64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Searches upward from seed 1 and stops at the first seed whose temperament passes `wanted`.
    static std::uint32_t seedWhere(bool (*wanted)(const Temperament&)) {
        std::uint32_t seed = 1;
        while (!wanted(Temperament(seed))) ++seed;
        return seed;
    }
};

TEST_F(BrainScripted, AZoomRunsOutTowardTheMiddleRunsPartWayBackAndRolls) {
    struct Row {
        const char* name;
        double x;
        std::uint64_t word;
        double out, back, roll;
    };
    const Row rows[] = {
        {"left of the middle, shortest", 300, low, 300 + 420, 300 + 40, 3},
        {"right of the middle, longest", 1200, high, 1200 - 760, 1200 - 180, 5},
        {"on the middle goes left", 720, mid, 720 - 590, 720 - 110, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(20, row.x);
        needOnly(&Mind::restlessness);
        const Behavior& b = chooseWith(cat, join(evenWant, {row.word, row.word, row.word}));
        ASSERT_EQ(b.kind(), Behavior::Kind::wander);
        const auto& out = static_cast<const WanderB&>(b);
        EXPECT_DOUBLE_EQ(out.targetX, row.out);
        EXPECT_EQ(out.speed, 430);
        EXPECT_FALSE(out.willHopOff);
        ASSERT_EQ(cat.plan.size(), 2u);
        ASSERT_EQ(cat.plan[0]->kind(), Behavior::Kind::wander);
        const auto& back = static_cast<const WanderB&>(*cat.plan[0]);
        EXPECT_DOUBLE_EQ(back.targetX, row.back);
        EXPECT_EQ(back.speed, 400);
        EXPECT_FALSE(back.willHopOff);
        EXPECT_EQ(describe(*cat.plan[1]), "idle roll");
        EXPECT_DOUBLE_EQ(static_cast<const IdleB&>(*cat.plan[1]).duration, row.roll);
        EXPECT_NEAR(needs().restlessness, 0.4, 1e-12);
    }
    {
        SCOPED_TRACE("in the air it lounges instead");
        CatActor& cat = begin(20);
        needOnly(&Mind::restlessness);
        cat.motion = CatActor::Motion::airborne;
        // In the air the want is skipped: the menu draw at 0 takes the first option, a look, and
        // low gives its shortest 4 s. Restlessness is unchanged.
        const Behavior& b = chooseWith(cat, join(evenWant, {menuAt(0), low}));
        EXPECT_EQ(describe(b), "idle look");
        EXPECT_EQ(static_cast<const IdleB&>(b).duration, 4);
        EXPECT_TRUE(cat.plan.empty());
        EXPECT_EQ(needs().restlessness, 1);
    }
}

TEST_F(BrainScripted, AHuntWantHuntsFromTheGroundOnly) {
    struct Row {
        const char* name;
        double trust;
        CatActor::Motion motion;
        std::vector<std::uint64_t> words;
        const char* chosen;
    };
    // A stranger makes no want draws, so its first word goes straight to the menu, whose first
    // option is a watch.
    const Row rows[] = {
        {"on the ground", 20, CatActor::Motion::grounded, evenWant, "HuntB"},
        {"in the air it lounges", 20, CatActor::Motion::airborne, join(evenWant, {menuAt(0), low}), "idle look"},
        {"a stranger has no wants", 0, CatActor::Motion::grounded, {menuAt(0), low}, "idle watch"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(row.trust);
        needOnly(&Mind::hunger);
        cat.motion = row.motion;
        EXPECT_EQ(describe(chooseWith(cat, row.words)), row.chosen);
    }
}

TEST_F(BrainScripted, MusicMakesAMusicLoverGrooveAndAnyOtherCatSulkAndWalkOff) {
    struct Row {
        const char* name;
        bool likes;
        std::vector<std::uint64_t> words;  // after the want
        const char* chosen;
        double duration;
        std::optional<double> walkTo;      // the planned walk off, from x 700
        double annoyance;
        const char* line;
    };
    // With audio running and no needs, a music lover grooves 6 to 12 s by the word. Any other cat
    // sulks 5 to 9 s, gains 0.15 annoyance and plans a walk of 320 pt at 90: right on a heads
    // coin, left on tails. Both set the music cooldown 420 s ahead and write one journal line.
    const Row rows[] = {
        {"a music lover grooves, briefest", true, {low}, "idle groove", 6, std::nullopt, 0, "Seems to like what you're listening to."},
        {"a music lover grooves, longest", true, {high}, "idle groove", 12, std::nullopt, 0,
         "Seems to like what you're listening to."},
        {"another cat sulks and walks right", false, {low, low}, "SulkB", 5, 700 + 320, 0.15,
         "Left the room over your taste in music."},
        {"another cat sulks and walks left", false, {high, tails}, "SulkB", 9, 700 - 320, 0.15,
         "Left the room over your taste in music."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(20);
        const std::uint32_t seed = row.likes ? seedWhere([](const Temperament& t) { return t.likesMusic; })
                                             : seedWhere([](const Temperament& t) { return !t.likesMusic; });
        store->mutate([seed](GameState& s) { s.cat->dna.seed = seed; });
        needOnly(nullptr);
        world->sensors.audioRunning = true;
        // Clears the plan so that only the sulk's planned walk can be in it.
        cat.plan.clear();
        const Behavior& b = chooseWith(cat, join(evenWant, row.words));
        EXPECT_EQ(describe(b), row.chosen);
        const double duration = b.kind() == Behavior::Kind::idle ? static_cast<const IdleB&>(b).duration
                                                                  : static_cast<const SulkB&>(b).duration;
        EXPECT_DOUBLE_EQ(duration, row.duration);
        EXPECT_EQ(cat.cooldowns.at("music"), cat.time + 420);
        EXPECT_NEAR(needs().annoyance, row.annoyance, 1e-12);
        EXPECT_EQ(journalTexts(), std::vector<std::string>{row.line});
        if (row.walkTo) {
            ASSERT_EQ(cat.plan.size(), 1u);
            ASSERT_EQ(cat.plan[0]->kind(), Behavior::Kind::wander);
            const auto& walk = static_cast<const WanderB&>(*cat.plan[0]);
            EXPECT_EQ(walk.targetX, *row.walkTo);
            EXPECT_EQ(walk.speed, 90);
            EXPECT_FALSE(walk.willHopOff);
        } else {
            EXPECT_TRUE(cat.plan.empty());
        }

        // The next time the line is not written again, and the annoyance rises again.
        cat.cooldowns.clear();
        cat.plan.clear();
        chooseWith(cat, join(evenWant, row.words));
        EXPECT_EQ(journalTexts().size(), 1u);
        // Annoyance adds up, to 0.3 after a second sulk, while the journal line is not written
        // again.
        EXPECT_NEAR(needs().annoyance, 2 * row.annoyance, 1e-12);
    }
}

TEST_F(BrainScripted, MusicIsIgnoredInACallOnCooldownOrInTheAir) {
    struct Row {
        const char* name;
        std::function<void(World&, CatActor&)> set;
    };
    // Each row takes away one condition of the music reaction, so no line is written and annoyance
    // stays 0.
    const Row rows[] = {
        {"no sound playing", [](World& w, CatActor&) { w.sensors.audioRunning = false; }},
        {"the microphone in use", [](World& w, CatActor&) { w.sensors.micInUse = true; }},
        {"a call in front", [](World& w, CatActor&) { w.sensors.category = AppCategory::call; }},
        {"the music cooldown running", [](World&, CatActor& c) { c.cooldowns["music"] = c.time + 1; }},
        {"in the air", [](World&, CatActor& c) { c.motion = CatActor::Motion::airborne; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(20);
        needOnly(nullptr);
        world->sensors.audioRunning = true;
        row.set(*world, cat);
        // Lounging: the first option, a look of 4 s. The microphone and a call keep the user
        // busy, which makes it the quiet menu's first option, a loaf of 20 s.
        const Behavior& b = chooseWith(cat, join(evenWant, {menuAt(0), low}));
        // keepsQuiet picks which menu's first option to expect: a 20 s loaf while the microphone
        // or a call keeps the user busy, a 4 s look otherwise.
        if (world->keepsQuiet())
            EXPECT_EQ(describe(b), "idle loaf");
        else
            EXPECT_EQ(describe(b), "idle look");
        EXPECT_TRUE(journalTexts().empty());
        EXPECT_EQ(needs().annoyance, 0);
    }
}

TEST_F(BrainScripted, HoppingSomewhereTakesOnlyTopsInReachWideEnoughAndNotItsOwn) {
    const double size = 108;
    // m is the margin a hop target keeps from a top's ends, 0.6 × 108 = 64.8 pt.
    const double m = 0.6 * size;
    struct Row {
        const char* name;
        std::vector<Top> tops;
        std::optional<std::uint32_t> standingOn;  // the cat stands on this top at x 700
        std::vector<std::uint64_t> words;          // after the want
        std::optional<Point> hop;                  // else it wanders at 90
        double walkTo = 0;
        bool hopsOff = false;
    };
    // Reach is under 520 pt: a top at 519 qualifies and one at 520 does not. A visible stretch of
    // 118.8 pt, 1.1 sizes, is refused, while 119 pt is taken at its middle because it is narrower
    // than two margins. High lands at 1200 - m + 0.001. The top the cat stands on is never a goal,
    // and without another top the cat walks at 90, on a tails coin perhaps off its own top.
    const Row rows[] = {
        {"a top 520 up is out of reach", {{1, 100, 300, 520}, {2, 900, 300, 300}}, std::nullopt, {low},
         Point{900 + m, 300}},
        {"a top 519 up is in reach", {{1, 100, 300, 519}}, std::nullopt, {low}, Point{100 + m, 519}},
        // A window in front, its own top out of reach, leaves that much of a top at 300 showing.
        {"a top 1.1 sizes wide is too narrow", {{2, 1000 + 1.1 * size, 400, 600}, {1, 1000, 400, 300}}, std::nullopt,
         {low, high}, std::nullopt, 700 + 420},
        {"a top just wider takes its middle", {{2, 1119, 400, 600}, {1, 1000, 400, 300}}, std::nullopt, {high},
         Point{1000 + 59.5 + 0.001, 300}},
        {"the highest reachable x", {{1, 900, 300, 300}}, std::nullopt, {high}, Point{1200 - m + 0.001, 300}},
        {"its own top is no goal", {{1, 500, 600, 300}, {2, 1200, 200, 400}}, 1, {low}, Point{1200 + m, 400}},
        {"only its own top: a walk, perhaps off it", {{1, 500, 600, 300}}, 1, {tails, low, low}, std::nullopt,
         700 - 80, true},
        {"only its own top: a walk along it", {{1, 500, 600, 300}}, 1, {low, high, high}, std::nullopt, 700 + 420},
        {"nothing at all: a walk on the floor", {}, std::nullopt, {tails, high}, std::nullopt, 700 - 420},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(40);
        needOnly(&Mind::curiosity);
        setTops(row.tops);
        // Standing on a top means taking that platform's y and its window as the surface.
        if (row.standingOn) {
            for (const Platform& p : world->tracker.platforms())
                if (p.ref.windowId == *row.standingOn) cat.pos.y = p.y;
            cat.surface = SurfaceRef::window(*row.standingOn);
        }
        const Behavior& b = chooseWith(cat, join(evenWant, row.words));
        // The hop cooldown and the 0.4 curiosity cost apply even when no top qualifies and the cat
        // walks instead.
        EXPECT_EQ(cat.cooldowns.at("hop"), cat.time + 40);
        EXPECT_NEAR(needs().curiosity, 0.6, 1e-12);
        if (row.hop) {
            ASSERT_EQ(b.kind(), Behavior::Kind::hopTo);
            const Point target = static_cast<const HopToB&>(b).target;
            EXPECT_NEAR(target.x, row.hop->x, 1e-9);
            EXPECT_EQ(target.y, row.hop->y);
        } else {
            ASSERT_EQ(b.kind(), Behavior::Kind::wander);
            const auto& walk = static_cast<const WanderB&>(b);
            EXPECT_DOUBLE_EQ(walk.targetX, row.walkTo);
            EXPECT_EQ(walk.speed, 90);
            EXPECT_EQ(walk.willHopOff, row.hopsOff);
        }
    }
    {
        SCOPED_TRACE("in the air it only looks");
        CatActor& cat = begin(40);
        needOnly(&Mind::curiosity);
        setTops({{1, 900, 300, 300}});
        cat.motion = CatActor::Motion::airborne;
        // In the air no further words are drawn, and the choice is a 0.6 s look.
        const Behavior& b = chooseWith(cat, evenWant);
        EXPECT_EQ(describe(b), "idle look");
        EXPECT_EQ(static_cast<const IdleB&>(b).duration, 0.6);
    }
}

TEST_F(BrainScripted, HoppingSomewhereFavoursNearTopsAndAFriendTheFrontWindow) {
    // From x 700 on the floor: the near top starts at 800, 100 pt off and 200 up (224 pt away);
    // the far one starts at 1100, 400 pt off and 300 up (500 pt away). Front to back: far, near.
    const std::vector<Top> tops = {{1, 1100, 300, 300}, {2, 800, 250, 200}};
    const double m = 0.6 * 108;
    struct Row {
        const char* name;
        double trust;
        std::vector<Top> tops;
        std::vector<std::uint64_t> words;  // after the want: challenger, holder, then x
        std::uint32_t chosen;
    };
    // A friend at trust 70 takes the front reachable window using only the x word. When the front
    // one is 600 up and out of reach, it takes the near top instead.
    const Row rows[] = {
        // The near top challenges the far one, the first in the list.
        {"near wins on even draws", 40, tops, {low, low, low}, 2},
        {"far keeps it when near draws 500 and far 0", 40, tops, {high, low, low}, 1},
        {"near wins while its 500 beats far's 250", 40, tops, {high, mid, low}, 2},
        {"a friend takes the front window without a draw", 70, tops, {low}, 1},
        {"a friend takes any top when the front one is out of reach", 70,
         {{1, 1100, 300, 600}, {2, 800, 250, 200}}, {low}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(row.trust);
        needOnly(&Mind::curiosity);
        setTops(row.tops);
        const Behavior& b = chooseWith(cat, join(evenWant, row.words));
        ASSERT_EQ(b.kind(), Behavior::Kind::hopTo);
        const Point target = static_cast<const HopToB&>(b).target;
        // The target x of each case is the chosen top's left end plus m, since the x word is low.
        EXPECT_NEAR(target.x, (row.chosen == 1 ? 1100 : 800) + m, 1e-9);
        EXPECT_EQ(target.y, row.chosen == 1 ? 300 : 200);
    }
}

TEST_F(BrainScripted, APounceAimsAtThePointerWithinTheScreenOnWhatHoldsIt) {
    // Lounging with every cooldown-gated option on cooldown and the cat 720 pt from the sides:
    // look 2.4, sit 2, loaf 1.6, sprawl 0.8, yawn 0.5, wander 0.8 and the pounce 1, of 9.1.
    struct Row {
        const char* name;
        double trust;
        bool roam;
        double catX;
        Point mouse;
        Point target;
    };
    // The target x is the pointer's, kept one size, 108 pt, inside the screen's sides. The y is
    // the top under the pointer only for a regular allowed to roam, with the pointer above that
    // top and inside its 600 to 1200 span; otherwise the target is on the floor.
    const Row rows[] = {
        {"a visitor aims at the floor under the pointer", 20, true, 720, {900, 650}, {900, 0}},
        {"a regular aims at the top under the pointer", 40, true, 720, {900, 650}, {900, 500}},
        {"a regular that may not roam aims at the floor", 40, false, 720, {900, 650}, {900, 0}},
        {"above the top's end it aims at the floor", 40, true, 720, {1250, 650}, {1250, 0}},
        {"below the top it aims at the floor", 40, true, 720, {900, 400}, {900, 0}},
        {"near the left side it stays a size in", 40, true, 700, {60, 650}, {108, 0}},
        {"near the right side it stays a size in", 40, true, 740, {1380, 650}, {1440 - 108, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(row.trust, row.catX);
        store->mutate([&row](GameState& s) { s.settings.roamWindows = row.roam; });
        setTops({{1, 600, 600, 500}});
        // Putting these options on cooldown takes them off the menu, which leaves the total of
        // 9.1.
        for (const char* key : {"groom", "stretch", "arch", "scratch", "shake", "roll", "climb"})
            cat.cooldowns[key] = cat.time + 1000;
        world->mouse = row.mouse;
        world->mouseSpeed = 40;
        // 8.6 of 9.1 falls in the pounce's unit of weight, past the other options' 8.1, and no
        // other draw follows.
        brain().chances.script = {menuAt(8.6 / 9.1)};
        cat.behavior.reset();
        brain().lounge(cat, world->stage());
        EXPECT_TRUE(brain().chances.script.empty());
        ASSERT_TRUE(cat.behavior);
        ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::pounce);
        EXPECT_EQ(static_cast<const PounceB&>(*cat.behavior).target, row.target);
        // A pounce sets its cooldown 120 s ahead.
        EXPECT_EQ(cat.cooldowns.at("pounce"), cat.time + 120);
    }
}

TEST_F(BrainScripted, AClimbGoesUpTheNearerSideToAGoalOf110To320) {
    // A regular lounging with every other cooldown-gated option on cooldown and the pointer
    // still: look 2.4, sit 2, loaf 1.6, sprawl 0.8, yawn 0.5, wander 0.8 and the climb 0.3, of 8.4.
    struct Row {
        const char* name;
        double x;
        std::uint64_t goalWord;
        std::optional<double> side;  // none: too far from both sides to climb
        double goal;
    };
    // The climb goes up the nearer side when the cat is close to it: 699 pt qualifies and 720 from
    // both sides does not. The goal word maps low, mid and high to 110, 215 and 320.
    const Row rows[] = {
        {"near the left side, the lowest goal", 100, low, -1, 110},
        {"near the right side, the highest goal", 1340, high, 1, 320},
        {"699 pt from the left side", 699, mid, -1, 215},
        {"699 pt from the right side", 741, mid, 1, 215},
        {"720 pt from both sides", 720, mid, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CatActor& cat = begin(40, row.x);
        for (const char* key : {"groom", "stretch", "arch", "scratch", "shake", "roll"})
            cat.cooldowns[key] = cat.time + 1000;
        if (row.side) {
            // 8.3 of 8.4 lands in the climb's 0.3, past the others' 8.1, and one more word sets
            // the goal.
            brain().chances.script = {menuAt(8.3 / 8.4), row.goalWord};
        } else {
            // Without the climb the same draw lands on the wander, the last option: its coin and
            // distance follow.
            brain().chances.script = {menuAt(8.3 / 8.4), low, low};
        }
        cat.behavior.reset();
        brain().lounge(cat, world->stage());
        EXPECT_TRUE(brain().chances.script.empty());
        ASSERT_TRUE(cat.behavior);
        if (!row.side) {
            EXPECT_EQ(cat.behavior->kind(), Behavior::Kind::wander);
            // A wander chosen in place of a climb leaves no climb cooldown behind.
            EXPECT_FALSE(cat.cooldowns.contains("climb"));
            continue;
        }
        ASSERT_EQ(cat.behavior->kind(), Behavior::Kind::climb);
        const auto& climb = static_cast<const ClimbB&>(*cat.behavior);
        EXPECT_EQ(climb.side, *row.side);
        EXPECT_DOUBLE_EQ(climb.goal, row.goal);
        // A climb sets its cooldown 300 s ahead.
        EXPECT_EQ(cat.cooldowns.at("climb"), cat.time + 300);
    }
}

} // namespace
