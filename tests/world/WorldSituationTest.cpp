/*
 * Tests how World turns sensor readings, stored settings and trust into situation flags, a verdict
 * on whether the visit is over, and a one-line status text. Each test builds a world through
 * VisitFixture and changes sensors, World fields or GameState through store->mutate. It then reads
 * the derived value straight away. Because nothing is ticked in between, every query must
 * recompute from the current state. Table-driven cases reset the fields they touch, so each row
 * checks one cause at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "behaviour/ItemBehaviors.h"
#include "behaviour/TravelBehaviors.h"
#include "behaviour/UserBehaviors.h"
#include "model/DeskObject.h"
#include "model/Toy.h"
#include "world/VisitFixture.h"

namespace {

class WorldSituation : public VisitFixture {};

// The table pins both edges of each band. Night runs from 23 through 5 and dawn from 5 through 8,
// so only hour 5 is both; 22 and 9 are neither.
TEST_F(WorldSituation, NightAndDawnByTheHour) {
    makeWorld(0);
    struct Case {
        int hour;
        bool night;
        bool dawn;
    };
    const Case cases[] = {{22, false, false}, {23, true, false}, {0, true, false}, {4, true, false},
                          {5, true, true},    {6, false, true},  {8, false, true}, {9, false, false}};
    for (const Case& c : cases) {
        // The hour is written straight into the sensors with no update step, so situation() and
        // findContext() must both read it live.
        world->sensors.hour = c.hour;
        EXPECT_EQ(world->situation().night, c.night) << c.hour;
        EXPECT_EQ(world->findContext().night, c.night) << c.hour;
        EXPECT_EQ(world->findContext().dawn, c.dawn) << c.hour;
    }
}

TEST_F(WorldSituation, FocusFromEachSourceAndQuietOnlyWhenTheSettingAsks) {
    makeWorld(0);
    Sensors& s = world->sensors;
    const std::pair<const char*, std::function<void()>> sources[] = {
        {"developer", [&] { world->debugFocus = true; }},
        {"typing", [&] { s.typingRate = 1.6; }},
        {"microphone", [&] { s.micInUse = true; }},
        {"call", [&] { s.category = AppCategory::call; }},
    };
    // Every pass first restores a baseline with all four sources off, so each source is shown to
    // be enough on its own to turn focus on.
    for (const auto& [name, set] : sources) {
        world->debugFocus = false;
        // 1.5 is the edge: focus needs a typing rate strictly above it, which is why the typing
        // source sets 1.6.
        s.typingRate = 1.5;  // not above 1.5
        s.micInUse = false;
        s.category = AppCategory::other;
        // A user idle for 900 s still counts as focused when a source is on, so focus ignores
        // idleness.
        s.idleSeconds = 900;  // idle does not matter
        EXPECT_FALSE(world->isFocused()) << name;
        set();
        EXPECT_TRUE(world->isFocused()) << name;
        // keepsQuiet needs both focus and the quietWhileWorking setting; turning the setting off
        // makes it false again while focus stays on.
        store->mutate([](GameState& g) { g.settings.quietWhileWorking = true; });
        EXPECT_TRUE(world->keepsQuiet()) << name;
        EXPECT_TRUE(world->situation().keepsQuiet) << name;
        store->mutate([](GameState& g) { g.settings.quietWhileWorking = false; });
        EXPECT_FALSE(world->keepsQuiet()) << name;
    }
    // The category is still call from the last loop pass, so inCall is checked here with both the
    // call category and the microphone set.
    s.micInUse = true;
    EXPECT_TRUE(world->situation().inCall);
}

TEST_F(WorldSituation, PresenceAndTheStageFlags) {
    makeWorld(0);
    // 59 s idle is present and 60 s is away; debugPresent then overrides the idle time.
    world->sensors.idleSeconds = 59;
    EXPECT_TRUE(world->situation().userPresent);
    world->sensors.idleSeconds = 60;
    EXPECT_FALSE(world->situation().userPresent);
    world->debugPresent = true;
    EXPECT_TRUE(world->situation().userPresent);

    struct Case {
        double trust;
        bool mayComeToYou, mayRoam, acquainted;
    };
    // Trust 12 makes the cat acquainted only, and 35 also allows coming to you and roaming. The
    // exact thresholds lie somewhere inside those gaps.
    for (const Case& c : {Case{0, false, false, false}, Case{12, false, false, true}, Case{35, true, true, true}}) {
        setTrust(c.trust);
        const Mind::Situation sit = world->situation();
        EXPECT_EQ(sit.mayComeToYou, c.mayComeToYou) << c.trust;
        EXPECT_EQ(sit.mayRoam, c.mayRoam) << c.trust;
        EXPECT_EQ(sit.acquainted, c.acquainted) << c.trust;
    }
    // Trust is still 35 from the last case, so clearing these settings vetoes both flags that
    // trust had granted.
    store->mutate([](GameState& g) {
        g.settings.comesToYou = false;
        g.settings.roamWindows = false;
    });
    EXPECT_FALSE(world->situation().mayComeToYou);
    EXPECT_FALSE(world->situation().mayRoam);
}

TEST_F(WorldSituation, WhenTheVisitIsOver) {
    const Food food = Food::all().front();
    const Toy toy = Toy::all().front();
    struct Case {
        const char* name;
        double trust;
        std::function<void(World&, GameStore&)> arrange;
        bool over;
    };
    // Each row starts from a cat that is exactly due to leave and changes one thing. A stroke
    // holds the cat for somewhere between 20 and 31 s. staysAround keeps only a regular (trust
    // 40), and an errand overrides it. Unrefused items lying out also keep the visit open.
    const Case cases[] = {
        {"due", 20, [](World&, GameStore&) {}, true},
        {"not yet", 20, [](World& w, GameStore&) { w.leaveAt = w.time + 1; }, false},
        {"a staying cat", 20, [](World& w, GameStore&) { w.leaveAt.reset(); }, false},
        {"stroked 20 s ago", 20, [](World& w, GameStore&) { w.lastStroke = w.time - 20; }, false},
        {"stroked 31 s ago", 20, [](World& w, GameStore&) { w.lastStroke = w.time - 31; }, true},
        {"a visitor that stays around", 20,
         [](World&, GameStore& s) { s.mutate([](GameState& g) { g.settings.staysAround = true; }); }, true},
        {"a regular that stays around", 40,
         [](World&, GameStore& s) { s.mutate([](GameState& g) { g.settings.staysAround = true; }); }, false},
        {"a regular on an errand", 40,
         [](World& w, GameStore& s) {
             s.mutate([](GameState& g) { g.settings.staysAround = true; });
             w.onErrand = true;
         },
         true},
        {"a toy lying out", 20,
         [toy](World& w, GameStore&) { w.items.push_back(std::make_shared<WorldItem>(toy, toy.emoji, Point{9, 9}, Vec{})); },
         false},
        {"a food", 20,
         [food](World& w, GameStore&) { w.items.push_back(std::make_shared<WorldItem>(food, food.emoji, Point{9, 9}, Vec{})); },
         false},
        {"a refused food", 20,
         [food](World& w, GameStore&) {
             auto item = std::make_shared<WorldItem>(food, food.emoji, Point{9, 9}, Vec{});
             item->refused = true;
             w.items.push_back(item);
         },
         true},
        {"a food while full", 20,
         [food](World& w, GameStore&) {
             w.items.push_back(std::make_shared<WorldItem>(food, food.emoji, Point{9, 9}, Vec{}));
             // The full cooldown ends after the actor's clock, so the cat is still full and the
             // food no longer holds it.
             w.actor->cooldowns["full"] = w.actor->time + 1;
         },
         true},
        {"a food once no longer full", 20,
         [food](World& w, GameStore&) {
             w.items.push_back(std::make_shared<WorldItem>(food, food.emoji, Point{9, 9}, Vec{}));
             // A cooldown equal to the actor's time already counts as expired, so the food holds
             // the visit again.
             w.actor->cooldowns["full"] = w.actor->time;
         },
         false},
        {"a food with the cat away", 20,
         [food](World& w, GameStore&) {
             w.items.push_back(std::make_shared<WorldItem>(food, food.emoji, Point{9, 9}, Vec{}));
             // With no actor, there is no full check, and the food keeps the visit open.
             w.actor.reset();
         },
         false},
    };
    for (const Case& c : cases) {
        // The store and world are rebuilt for each row, so settings such as staysAround do not
        // carry over into the next case.
        store.reset();
        makeWorld(c.trust);
        putCatOnScreen();
        // These are set after putCatOnScreen, so the baseline is exactly due: time 500 equals
        // leaveAt 500.
        world->time = 500;
        world->leaveAt = 500;
        c.arrange(*world, *store);
        EXPECT_EQ(world->visitIsOver(), c.over) << c.name;
        world.reset();
    }
}

TEST_F(WorldSituation, TheStatusLine) {
    make();
    // make() alone gives the empty-state text. After makeWorld(20), but before any cat is on
    // screen, the text says the cat is out.
    EXPECT_EQ(world->statusLine(), "Nothing here yet.");
    world.reset();
    makeWorld(20);
    EXPECT_EQ(world->statusLine(), "Out somewhere. It'll be back.");
    CatActor& cat = putCatOnScreen();

    // Wraps a named DeskObject with a chosen use in a placed WorldItem with a fresh Uuid. For the
    // scratch and knockOver uses, the name appears in the text, as in "Busy with the mug.".
    auto object = [](const char* name, DeskObject::Use use) {
        DeskObject o;
        o.name = name;
        o.use = use;
        return std::make_shared<WorldItem>(WorldItem::PlacedDeskObject{o, Uuid::random()}, "x", Point{9, 9}, Vec{});
    };
    // PlayB reads "Playing." even when given a food item, and ChaseCursorB maps to the same text.
    // IdleB and a null behavior both fall back to "Around.".
    const std::pair<std::shared_ptr<Behavior>, const char*> rows[] = {
        {std::make_shared<SleepB>(10, 0, 8), "Asleep."},
        {std::make_shared<EatB>(foodItem(Food::all().front())), "Eating."},
        {std::make_shared<PlayB>(foodItem(Food::all().front())), "Playing."},
        {std::make_shared<ChaseCursorB>(0.6, 3, 20), "Playing."},
        {UseObjectB::make(object("Box", DeskObject::Use::sitIn), 5, false), "In the box."},
        {UseObjectB::make(object("Cushion", DeskObject::Use::sleepOn), 5, false), "On the cushion."},
        {UseObjectB::make(object("Sunbeam", DeskObject::Use::bask), 5, false), "In the sun."},
        {UseObjectB::make(object("Fishbowl", DeskObject::Use::watch), 5, false), "Watching the goldfish."},
        {UseObjectB::make(object("Scratching Post", DeskObject::Use::scratch), 5, false),
         "Busy with the scratching post."},
        {UseObjectB::make(object("Mug", DeskObject::Use::knockOver), 5, false), "Busy with the mug."},
        {std::make_shared<BidB>(0, 0), "Trying to get your attention."},
        {std::make_shared<HuntB>(), "Hunting something."},
        {std::make_shared<SulkB>(5), "Sulking."},
        {std::make_shared<LeaveB>(false), "Heading off."},
        {std::make_shared<ArriveB>(100, nullptr), "Just arriving."},
        {std::make_shared<IdleB>(5, IdleB::Flavor::sit), "Around."},
        {nullptr, "Around."},
    };
    for (const auto& [behavior, text] : rows) {
        cat.behavior = behavior;
        EXPECT_EQ(world->statusLine(), text);
    }

    cat.behavior.reset();
    // With no behavior, the window surface gives its own text.
    cat.surface = SurfaceRef::window(7);
    EXPECT_EQ(world->statusLine(), "Up on one of your windows.");
    // Hunger 0.9 in the stored mind replaces the window text even though the cat is still on the
    // window.
    store->mutate([](GameState& s) {
        Mind mind;
        mind.hunger = 0.9;
        s.cat->mind = mind;
    });
    EXPECT_EQ(world->statusLine(), "Thinking about food.");
}

} // namespace
