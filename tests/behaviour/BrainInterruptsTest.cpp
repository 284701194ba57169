/*
 * Table-driven tests of the brain's interrupt pass on a single fixture cat. Each case resets the
 * cat and world with `reset`, then arranges the pointer, items, cooldowns and any running
 * behaviour. It then calls `check` once and inspects the running behaviour's kind and fields, the
 * expression override, cooldowns and needs. The last tests call `nap`, `call` and `suggestNap`
 * directly instead of the interrupt pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BehaviorTestKit.h"
#include "behaviour/Brain.h"
#include "world/World.h"

namespace {

using Kind = Behavior::Kind;

// Trust values passed to `setTrust` for the three kinds of cat the tables tell apart: a stranger
// bolts from a near pointer, a visitor only from a near and fast one, and a regular flinches
// instead.
constexpr double strangerTrust = 0;
constexpr double visitorTrust = 20;
constexpr double regularTrust = 40;

class Interrupts : public BehaviorFixture {
protected:
    // One interrupt pass on the fixture cat; nothing else runs between arranging a case and
    // reading the outcome.
    void check() { world->brain().checkInterrupts(*cat); }

    // Empty when no behaviour runs, so `EXPECT_FALSE(running())` means an idle cat and rows can
    // compare directly against a `Kind`.
    std::optional<Kind> running() const {
        if (!cat->behavior) return std::nullopt;
        return cat->behavior->kind();
    }

    // The pointer `d` points to the right of the cat's body centre, moving at `speed`.
    void pointer(double d, double speed = 0) {
        // The pointer shares the centre's y, so its distance from the centre is exactly `d`.
        const Point c = cat->center();
        world->mouse = {c.x + d, c.y};
        world->mouseSpeed = speed;
    }

    // A fresh cat on the floor at x 700 with nothing running, for the next row of a table.
    void reset(double trust) {
        setTrust(trust);
        cat->stopBehavior();
        cat->cooldowns.clear();
        cat->exprOverride.reset();
        cat->motion = CatActor::Motion::grounded;
        cat->pos = {700, 0};
        world->items.clear();
        world->cursorToy.reset();
        // Far from a cat at x 700, so the pointer left behind by the previous row cannot set off a
        // bolt or a flinch.
        world->mouse = {100, 800};
        world->mouseSpeed = 0;
    }
};

// The row names place the thresholds: a stranger bolts within 230 pt of the pointer, and a visitor
// bolts only within 120 pt at a speed of at least 1300. A cursor toy or a regular's trust prevents
// it, and arriving or leaving is not broken into while eating is.
TEST_F(Interrupts, BoltingDependsOnTrustDistanceSpeedAndWhatRuns) {
    const struct {
        const char* name;
        double trust;
        double distance;
        double speed;
        std::optional<Kind> before;  // what runs when the check comes
        bool cursorToy;
        bool bolts;
    } rows[] = {
        {"stranger, slow, 229 pt", strangerTrust, 229, 0, std::nullopt, false, true},
        {"stranger, slow, 231 pt", strangerTrust, 231, 0, std::nullopt, false, false},
        {"visitor, 119 pt at 1300", visitorTrust, 119, 1300, std::nullopt, false, true},
        {"visitor, 119 pt at 1299", visitorTrust, 119, 1299, std::nullopt, false, false},
        {"visitor, 121 pt at 3000", visitorTrust, 121, 3000, std::nullopt, false, false},
        {"visitor with a cursor toy out", visitorTrust, 50, 3000, std::nullopt, true, false},
        {"regular, right by it", regularTrust, 10, 0, std::nullopt, false, false},
        {"stranger arriving", strangerTrust, 50, 0, Kind::arrive, false, false},
        {"stranger leaving", strangerTrust, 50, 0, Kind::leave, false, false},
        {"stranger eating", strangerTrust, 50, 0, Kind::eat, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset(row.trust);
        if (row.before == Kind::arrive) cat->run(std::make_shared<ArriveB>(900, nullptr));
        if (row.before == Kind::leave) cat->run(std::make_shared<LeaveB>(false));
        if (row.before == Kind::eat) cat->run(std::make_shared<EatB>(layFood(kit::food("fish"), 900)));
        if (row.cursorToy) world->cursorToy = kit::toy("laser");
        // Kept so that a leave already running before the check, as in the "stranger leaving" row,
        // is not mistaken for a new bolt.
        const std::shared_ptr<Behavior> before = cat->behavior;
        pointer(row.distance, row.speed);
        check();
        if (row.bolts) {
            ASSERT_EQ(running(), Kind::leave);
            // The cast is valid only because the assertion above confirmed a leave is running.
            EXPECT_TRUE(static_cast<const LeaveB&>(*cat->behavior).bolting);
            EXPECT_EQ(cat->exprOverride, Expression::scared);
            EXPECT_TRUE(store->state().firsts.contains("bolted"));
        } else {
            // Passes when nothing new started, or when the leave that runs is the same object that
            // ran before.
            EXPECT_FALSE(running() == Kind::leave && cat->behavior != before);
        }
    }
}

// A regular with the pointer 100 pt away at 1600 always flinches, gaining 0.2 annoyance. It hisses
// only if the result rises strictly above a half: 0.31 + 0.2 = 0.51 hisses, 0.3 + 0.2 = 0.5 does
// not.
TEST_F(Interrupts, AFlungPointerMakesATrustingCatFlinchAndAnAnnoyedOneHiss) {
    const struct {
        const char* name;
        double annoyance;
        bool hisses;
    } rows[] = {{"0.31 rises past a half", 0.31, true}, {"0.3 rises to exactly a half", 0.3, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset(regularTrust);
        setNeed(&Mind::annoyance, row.annoyance);
        pointer(100, 1600);
        check();
        EXPECT_EQ(cat->exprOverride, Expression::disgust);
        // The disgust face lasts 1.2 s; the flinch cools down for 20 s and a hiss starts a 25 s
        // huff cooldown.
        EXPECT_DOUBLE_EQ(cat->exprUntil, cat->time + 1.2);
        EXPECT_DOUBLE_EQ(cat->cooldowns["flinch"], cat->time + 20);
        EXPECT_DOUBLE_EQ(need(&Mind::annoyance), row.annoyance + 0.2);
        if (row.hisses) {
            EXPECT_EQ(running(), Kind::hiss);
            EXPECT_DOUBLE_EQ(cat->cooldowns["huff"], cat->time + 25);
        } else {
            EXPECT_FALSE(running());
            EXPECT_FALSE(cat->cooldowns.contains("huff"));
        }
    }
}

TEST_F(Interrupts, AFlinchComesAtMostOnceInTwentySecondsAndNeedsSpeedAndNearness) {
    reset(regularTrust);
    setNeed(&Mind::annoyance, 0);
    pointer(100, 1501);
    check();
    EXPECT_DOUBLE_EQ(need(&Mind::annoyance), 0.2);
    // 19.9 s later the flinch cooldown still blocks; at exactly 20 s it has run out, so a cooldown
    // ends when the time reaches it.
    cat->time += 19.9;
    check();
    EXPECT_DOUBLE_EQ(need(&Mind::annoyance), 0.2);
    cat->time += 0.1;
    check();
    EXPECT_DOUBLE_EQ(need(&Mind::annoyance), 0.4);

    // 1500 is not fast enough (the speed must exceed it) and 161 pt is too far even at 3000, so
    // annoyance stays at 0.
    for (const auto& [d, speed] : std::vector<std::pair<double, double>>{{100, 1500}, {161, 3000}}) {
        reset(regularTrust);
        setNeed(&Mind::annoyance, 0);
        pointer(d, speed);
        check();
        EXPECT_EQ(need(&Mind::annoyance), 0) << d << " pt at " << speed;
    }
    reset(visitorTrust);  // a visitor bolts instead, or does nothing
    setNeed(&Mind::annoyance, 0);
    pointer(150, 3000);
    check();
    EXPECT_EQ(need(&Mind::annoyance), 0);
}

// From a cat at x 700, food at 400, 860 and 1200 lies 300, 160 and 500 pt away, so 860 is taken.
// At 800 and 600, both 100 pt away, the one laid first wins. Food that is claimed, refused,
// ignored, held or gone is skipped.
TEST_F(Interrupts, FoodTheNearestFreeOneUnlessFullOrWatchedByAStranger) {
    struct Food_ {
        double x;
        const char* state;  // "", "claimed", "refused", "ignored", "held", "gone"
    };
    const struct {
        const char* name;
        double trust;
        std::vector<Food_> foods;
        std::optional<double> chosenX;
        bool full = false;
        std::optional<Point> mouse = std::nullopt;
    } rows[] = {
        {"nearest by dx", regularTrust, {{400, ""}, {860, ""}, {1200, ""}}, 860},
        {"earlier on a tie", regularTrust, {{800, ""}, {600, ""}}, 800},
        {"others taken or spurned", regularTrust,
         {{710, "claimed"}, {690, "refused"}, {720, "ignored"}, {705, "held"}, {695, "gone"}, {1300, ""}}, 1300},
        {"full", regularTrust, {{750, ""}}, std::nullopt, true},
        {"stranger, pointer far", strangerTrust, {{1100, ""}}, 1100},
        {"stranger, pointer 234 pt from it", strangerTrust, {{1100, ""}}, std::nullopt, false, Point{1100, 250}},
        {"stranger, pointer 304 pt from it", strangerTrust, {{1100, ""}}, 1100, false, Point{1100, 320}},
        {"visitor, pointer by it", visitorTrust, {{1100, ""}}, 1100, false, Point{1100, 30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset(row.trust);
        // Fixed so that `ignoredUntil` of 50.1 below still lies in the future.
        world->time = 50;
        std::vector<std::shared_ptr<WorldItem>> laid;
        for (const auto& f : row.foods) {
            auto item = layFood(kit::food("fish"), f.x);
            const std::string state = f.state;
            if (state == "claimed") item->claimedBy = Uuid::random();
            if (state == "refused") item->refused = true;
            if (state == "ignored") item->ignoredUntil = 50.1;
            if (state == "held") item->isHeld = true;
            if (state == "gone") item->gone = true;
            laid.push_back(item);
        }
        // A running "full" cooldown keeps the cat from any food.
        if (row.full) cat->cooldowns["full"] = cat->time + 600;
        if (row.mouse) world->mouse = *row.mouse;
        check();
        if (row.chosenX) {
            ASSERT_EQ(running(), Kind::eat);
            const auto& eat = static_cast<const EatB&>(*cat->behavior);
            EXPECT_EQ(eat.item->pos.x, *row.chosenX);
            // The chosen item is claimed for this cat, which is what makes other food count as
            // claimed.
            EXPECT_EQ(eat.item->claimedBy, cat->id);
        } else {
            EXPECT_FALSE(running());
        }
    }
}

// A thrown toy tempts only within 10 s of its throw, while the mouse, butterfly and bubbles tempt
// at any age. Play sets a cooldown of 8 s for yarn and the mouse and 2 s for the others. A cursor
// toy outranks a floor toy unless the chase is cooling down.
TEST_F(Interrupts, ToysFreshlyThrownOrLiveAndTheCursorToy) {
    const struct {
        const char* name;
        double trust;
        const char* toy;  // "" for none
        double thrownAgo;
        std::optional<Kind> running;
        double playWait = 0;
        const char* setup = "";
    } rows[] = {
        {"ball thrown 9.9 s ago", regularTrust, "yarn", 9.9, Kind::play, 8},
        {"ball thrown 10.1 s ago", regularTrust, "yarn", 10.1, std::nullopt},
        {"wind-up mouse", regularTrust, "mouse", 500, Kind::play, 8},
        {"butterfly", regularTrust, "butterfly", 500, Kind::play, 2},
        {"feather thrown just now", regularTrust, "feather", 1, Kind::play, 2},
        {"bubbles", visitorTrust, "bubbles", 500, Kind::play, 2},
        {"a stranger never plays", strangerTrust, "mouse", 1, std::nullopt},
        {"reduce motion", regularTrust, "mouse", 1, std::nullopt, 0, "reduce motion"},
        {"play cooling down", regularTrust, "mouse", 1, std::nullopt, 0, "play"},
        {"the cursor toy first", regularTrust, "mouse", 1, Kind::chaseCursor, 0, "cursor toy"},
        {"no chase while it cools down", regularTrust, "", 0, std::nullopt, 0, "cursor toy, chase"},
        {"no toy while chasing", regularTrust, "mouse", 1, Kind::chaseCursor, 0, "chasing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset(row.trust);
        world->time = 100;
        // Cleared before each row and again at its end, so a "reduce motion" row cannot leak into
        // the next.
        world->sensors.reduceMotion = false;
        const std::string setup = row.setup;
        std::shared_ptr<WorldItem> toy;
        if (*row.toy) {
            // Back-dating `thrownAt` from the world time of 100 gives each row its throw age.
            toy = layToy(kit::toy(row.toy), 1000);
            toy->thrownAt = world->time - row.thrownAgo;
        }
        if (setup == "reduce motion") world->sensors.reduceMotion = true;
        if (setup == "play") cat->cooldowns["play"] = cat->time + 1;
        if (setup.starts_with("cursor toy")) world->cursorToy = kit::toy("laser");
        if (setup == "cursor toy, chase") cat->cooldowns["chase"] = cat->time + 1;
        std::shared_ptr<Behavior> chasing;
        if (setup == "chasing") {
            world->cursorToy = kit::toy("wand");
            // An already running chase, which the pass must leave in place rather than restart or
            // swap for the toy.
            chasing = std::make_shared<ChaseCursorB>(0.6, 3, 20);
            cat->run(chasing);
        }
        check();
        EXPECT_EQ(running(), row.running);
        if (row.running == Kind::play) {
            EXPECT_EQ(static_cast<const PlayB&>(*cat->behavior).item, toy);
            EXPECT_DOUBLE_EQ(cat->cooldowns["play"], cat->time + row.playWait);
        }
        if (row.running == Kind::chaseCursor && !chasing) {
            const auto& chase = static_cast<const ChaseCursorB&>(*cat->behavior);
            EXPECT_EQ(chase.leapWait, 0.6);
            EXPECT_EQ(chase.nextPlay, 3);
            // A fresh chase draws its patience somewhere from 18 to 30.
            EXPECT_GE(chase.patience, 18);
            EXPECT_LE(chase.patience, 30);
        }
        if (chasing) {
            EXPECT_EQ(cat->behavior, chasing);
        }
        world->sensors.reduceMotion = false;
    }
}

// A held cat, a huff cooldown and a sleeping cat all block the pass. A sniff does not, so the food
// laid at 800 then starts eating.
TEST_F(Interrupts, NothingBreaksInOnAHeldCatABusyOneOrAHuff) {
    reset(regularTrust);
    layFood(kit::food("fish"), 800);
    cat->motion = CatActor::Motion::held;
    check();
    EXPECT_FALSE(running());

    cat->motion = CatActor::Motion::grounded;
    cat->cooldowns["huff"] = cat->time + 25;
    check();
    EXPECT_FALSE(running());

    // Dropping the huff cooldown leaves the running behaviour as the only thing that can block.
    cat->cooldowns.clear();
    auto sleep = std::make_shared<SleepB>(100, 0, 8);
    cat->run(sleep);
    check();
    EXPECT_EQ(cat->behavior, sleep);

    cat->run(std::make_shared<SniffB>());  // may be interrupted
    check();
    EXPECT_EQ(running(), Kind::eat);
}

// Without furniture, a nap is a plain sleep of the asked length with a snore timer of 8. With a
// box and a bed laid out, the bed is used for sleeping for the same 250 s and the plan is emptied.
TEST_F(Interrupts, ANapIsTakenOnACushionWhenThereIsOne) {
    reset(regularTrust);
    world->brain().nap(*cat, 250);
    ASSERT_EQ(running(), Kind::sleep);
    EXPECT_EQ(static_cast<const SleepB&>(*cat->behavior).duration, 250);
    EXPECT_EQ(static_cast<const SleepB&>(*cat->behavior).snoreTimer, 8);

    layObject(kit::object("box"), 900);
    auto bed = layObject(kit::object("bed"), 1000);
    world->brain().nap(*cat, 250);
    ASSERT_EQ(running(), Kind::useObject);
    const auto& use = static_cast<const UseObjectB&>(*cat->behavior);
    EXPECT_EQ(use.item, bed);
    EXPECT_TRUE(use.sleeping);
    EXPECT_EQ(use.seconds, 250);
    EXPECT_TRUE(cat->plan.empty());
}

// Calling brings a regular to the cursor for 6 s, but a visitor only watches in place for 4 s. A
// suggested nap sleeps for between 120 and 400 s.
TEST_F(Interrupts, CallingAndSuggestingANapStartTheirBehaviours) {
    reset(regularTrust);
    world->call();
    ASSERT_EQ(running(), Kind::visitCursor);
    EXPECT_EQ(static_cast<const VisitCursorB&>(*cat->behavior).stay, 6);

    reset(visitorTrust);
    world->call();
    ASSERT_EQ(running(), Kind::idle);
    EXPECT_EQ(static_cast<const IdleB&>(*cat->behavior).duration, 4);
    EXPECT_EQ(static_cast<const IdleB&>(*cat->behavior).flavor, IdleB::Flavor::watch);

    reset(regularTrust);
    world->suggestNap();
    ASSERT_EQ(running(), Kind::sleep);
    const double seconds = static_cast<const SleepB&>(*cat->behavior).duration;
    EXPECT_GE(seconds, 120);
    EXPECT_LE(seconds, 400);
}

} // namespace
