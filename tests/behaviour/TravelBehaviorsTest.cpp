/*
 * Tests the behaviours that move and rest the cat by stepping a single actor tick by tick on the
 * simulated desktop. These include idle poses, sleep, wandering, hopping, climbing, arriving, and
 * the answer to a call. The Travel fixture sets up one window and builds the world before each
 * test. Its runUntilDone helper ticks a behaviour until the actor stops holding it as its running
 * behaviour, or until a time limit passes. Sleeping builds on Travel and logs when sleep symbols
 * and snores first appear. The expected positions and speeds are worked out from the 108-point cat
 * size that the figures assume.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "ActorFixture.h"
#include "behaviour/TravelBehaviors.h"
#include "support/OffscreenGui.h"

// The behaviours that move and rest the cat, stepped by hand on the simulated desktop: one
// screen of 1440 x 875 usable points with its floor at 0.

namespace {

// Every test in this file uses this fixture. Window 7 is set before makeWorld, so the world is
// built with that window already in place.
class Travel : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // The rectangle is x, y, width, height. Its top is at y 200 + 300 = 500, and it spans x
        // 300 to 300 + 400 = 700.
        setWindows({{7, {300, 200, 400, 300}}});  // top at 500 from x 300 to 700
        makeWorld();
    }

    // Runs `b` on `cat` and ticks until it is no longer the running behaviour, at most `seconds`.
    // Answers the seconds it ran.
    double runUntilDone(CatActor& cat, const std::shared_ptr<Behavior>& b, double seconds) {
        // It only calls run when b is not already running. A test can therefore start a behaviour,
        // tick it by hand, and then hand it here without restarting it.
        if (cat.behavior != b) cat.run(b);
        double t = 0;
        // The loop stops when the actor drops or replaces b, or when the limit is hit. t grows in
        // tick60 steps, so the result is a whole number of ticks. A 1.7 s idle, for example, comes
        // back within 1.5 ticks of 1.7.
        while (cat.behavior == b && t < seconds) {
            tick(cat);
            t += tick60;
        }
        return t;
    }
};

// ---- resting ---------------------------------------------------------------------------------

struct PoseRow {
    // Each row gives a label for the trace, the pose and its length, an elapsed time that is set
    // directly, and the clip and face expected at that time. nullopt means no override is
    // expected.
    const char* name;
    IdleB::Flavor flavor;
    double duration;
    double elapsed;
    std::optional<CatClip> clip;
    std::optional<Expression> face;
};

// Each pair of rows brackets one switch point. A 5.6 s stretch still shows its clip at 5.05 s but
// stands at 5.15 s. A 2.8 s arch stands by 2.45 s. A yawn keeps its clip to the end but looks
// sleepy only at 1.05 s, not at 1.15 s. A look overrides neither.
TEST_F(Travel, LongPosesStandAtTheirEndAndTheYawnIsSleepyOnlyAtFirst) {
    const PoseRow rows[] = {
        {"stretch", IdleB::Flavor::stretch, 5.6, 5.05, CatClip::stretch, std::nullopt},
        {"stretch stands up", IdleB::Flavor::stretch, 5.6, 5.15, CatClip::stand, std::nullopt},
        {"arch", IdleB::Flavor::arch, 2.8, 2.35, CatClip::arch, std::nullopt},
        {"arch stands up", IdleB::Flavor::arch, 2.8, 2.45, CatClip::stand, std::nullopt},
        {"yawn", IdleB::Flavor::yawn, 1.7, 1.05, CatClip::yawn, Expression::sleepy},
        {"yawn wakes", IdleB::Flavor::yawn, 1.7, 1.15, CatClip::yawn, std::nullopt},
        {"look", IdleB::Flavor::look, 4, 1, std::nullopt, std::nullopt},
    };
    for (const PoseRow& row : rows) {
        SCOPED_TRACE(row.name);
        // No actor is needed and elapsed is written directly. This makes catClip and expression
        // checks of elapsed alone, with no ticking involved.
        IdleB idle(row.duration, row.flavor);
        idle.elapsed = row.elapsed;
        EXPECT_EQ(idle.catClip(), row.clip);
        EXPECT_EQ(idle.expression(), row.face);
    }
}

TEST_F(Travel, AnIdleHoldsItsPoseForItsDuration) {
    auto cat = spawn({900, 0});
    auto idle = std::make_shared<IdleB>(1.7, IdleB::Flavor::yawn);
    const double ran = runUntilDone(*cat, idle, 5);
    // The idle ends on the first tick at or past 1.7 s, so the tolerance is 1.5 ticks rather than
    // exactly one.
    EXPECT_NEAR(ran, 1.7, 1.5 * tick60);
    // A finished idle leaves the behaviour slot empty rather than starting another behaviour.
    EXPECT_FALSE(cat->behavior);
}

struct SleepLog {
    std::vector<double> symbols;  // seconds of sleep at which a new sleep symbol appeared
    std::vector<double> snores;
};

class Sleeping : public Travel {
protected:
    // Each call spawns a fresh cat and gives it a velocity before the sleep starts. The checks
    // that follow show that starting sleep zeroes both components.
    SleepLog sleepFor(double seconds) {
        auto cat = spawn({900, 0});
        cat->vel = {120, 40};
        cat->run(std::make_shared<SleepB>(1000, 0, 8));
        EXPECT_EQ(cat->vel.dx, 0);
        EXPECT_EQ(cat->vel.dy, 0);
        SleepLog log;
        std::set<std::int64_t> seen;
        int snored = 0;
        for (double t = tick60; t <= seconds + 1e-9; t += tick60) {
            tick(*cat);
            for (const Particle& p : world->particles.list) {
                // insert answers true only for a key not seen before. A symbol that stays on
                // screen over many ticks is therefore logged only on its first tick.
                if (seen.insert(p.key).second) {
                    log.symbols.push_back(t);
                    EXPECT_NEAR(p.pos.x, cat->pos.x + 0.28 * 108, 1e-9);  // always to the right
                    EXPECT_NEAR(p.pos.y, cat->head().y, 0.3 * 108);
                }
            }
            // snored counts the snore plays already logged. The loop catches up on every new play,
            // even if several happened in one tick, and stamps each with this tick's time.
            for (; snored < countPlays(SoundEffect::snore); ++snored) log.snores.push_back(t);
            // The particles are advanced once per cat tick here. Only their first appearance is
            // logged, so how long they last does not matter.
            world->particles.update(tick60);
        }
        return log;
    }
};

// Over 40 s, symbols start on the very first tick and recur every 3.2 s, each within a tick. 1 +
// 40 / 3.2 gives about 13 symbols, so the check asks for at least 10. The first snore comes at 8
// s, and the gaps after it stay between 12 and 24 s.
TEST_F(Sleeping, SymbolsAtOnceAndEveryThreeSecondsSnoresFromEight) {
    const SleepLog log = sleepFor(40);
    ASSERT_GE(log.symbols.size(), 10u);
    EXPECT_NEAR(log.symbols[0], tick60, 1e-9);
    for (std::size_t i = 1; i < log.symbols.size(); ++i) EXPECT_NEAR(log.symbols[i] - log.symbols[i - 1], 3.2, tick60 + 1e-9);
    ASSERT_GE(log.snores.size(), 2u);
    EXPECT_NEAR(log.snores[0], 8, tick60 + 1e-9);
    for (std::size_t i = 1; i < log.snores.size(); ++i) {
        EXPECT_GE(log.snores[i] - log.snores[i - 1], 12 - tick60);
        EXPECT_LE(log.snores[i] - log.snores[i - 1], 24 + tick60);
    }
}

// Each of the four focusers, on its own, makes isFocused true. A 30 s sleep then has no snores but
// still shows at least 9 symbols, since 1 + 30 / 3.2 is about 10. The final block checks the
// near-miss values.
TEST_F(Sleeping, AFocusedUserHearsNoSnoresButSeesTheSymbols) {
    const std::function<void()> focusers[] = {
        [this] { world->debugFocus = true; },
        [this] { world->sensors.typingRate = 1.6; },
        [this] { world->sensors.micInUse = true; },
        [this] { world->sensors.category = AppCategory::call; },
    };
    // All four inputs are cleared on each pass, so the single focuser under test is the only one
    // that decides the result.
    for (const auto& focus : focusers) {
        world->debugFocus = false;
        world->sensors.typingRate = 0;
        world->sensors.micInUse = false;
        world->sensors.category = AppCategory::other;
        EXPECT_FALSE(world->isFocused());
        focus();
        EXPECT_TRUE(world->isFocused());
        // The recorded sounds and particles from the previous pass are cleared. sleepFor spawns a
        // new cat, so only this pass's snores and symbols get logged.
        sound->calls.clear();
        world->particles.list.clear();
        const SleepLog log = sleepFor(30);
        EXPECT_TRUE(log.snores.empty());
        EXPECT_GE(log.symbols.size(), 9u);
    }
    // A rate of 1.5 leaves the user unfocused while 1.6 focuses them, so the typing threshold lies
    // between the two.
    world->sensors.typingRate = 1.5;  // not above
    world->sensors.micInUse = false;
    world->sensors.category = AppCategory::code;
    world->debugFocus = false;
    EXPECT_FALSE(world->isFocused());
}

// ---- getting about ---------------------------------------------------------------------------

TEST_F(Travel, AWanderPastAWindowsEndStopsAtTheLedgeOrStepsOffAndWalksOn) {
    {
        // The target x 1000 lies beyond the window's end at 700. Without hopping off, the cat
        // stays on window 7 with its front paws, 0.4 × 108 = 43.2 ahead of pos.x, at or before
        // 700. That puts pos.x between 600 and 656.8.
        SCOPED_TRACE("no hopping off");
        auto cat = spawn({500, 500});
        standOn(*cat, 7, 500);
        auto wander = std::make_shared<WanderB>(1000, 150, false);
        runUntilDone(*cat, wander, 10);
        EXPECT_FALSE(cat->behavior);
        EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
        EXPECT_EQ(cat->surface, SurfaceRef::window(7));
        EXPECT_LE(cat->pos.x + 0.4 * 108, 700 + 1e-9);  // the front paws stay on the top
        EXPECT_GT(cat->pos.x, 600);
    }
    {
        SCOPED_TRACE("hopping off");
        auto cat = spawn({500, 500});
        standOn(*cat, 7, 500);
        // With hopping off allowed, the cat leaves the top. The wander stays the running behaviour
        // for the whole flight, and it ends on the floor within 6 of x 1000.
        auto wander = std::make_shared<WanderB>(1000, 150, true);
        cat->run(wander);
        bool flew = false;
        for (int i = 0; i < 60 * 10 && cat->behavior == wander; ++i) {
            tick(*cat);
            if (cat->motion == CatActor::Motion::airborne) {
                flew = true;
                EXPECT_EQ(cat->behavior, wander);  // waits in the air
            }
        }
        EXPECT_TRUE(flew);
        EXPECT_FALSE(cat->behavior);
        EXPECT_EQ(cat->surface, SurfaceRef::ground());
        EXPECT_NEAR(cat->pos.x, 1000, 6);
        EXPECT_EQ(cat->pos.y, 0);
    }
    {
        SCOPED_TRACE("held or clinging gives up");
        // For held and for clinging motion, a single step answers true at once, meaning the wander
        // is over before it moves.
        for (CatActor::Motion m : {CatActor::Motion::held, CatActor::Motion::clinging}) {
            auto cat = spawn({500, 0});
            WanderB wander(1000, 150, true);
            cat->motion = m;
            EXPECT_TRUE(wander.step(*cat, tick60));
        }
    }
}

// The cat starts at x 1300 and the target is x 500, which is 800 away, beyond the 432 reach.
// Crossing x 1290 shows the walk has begun, and at that point neither a jump nor a pending jump
// exists yet.
TEST_F(Travel, AFarHopIsWalkedTowardThenJumped) {
    auto cat = spawn({1300, 0});
    auto hop = std::make_shared<HopToB>(Point{500, 500});
    cat->run(hop);
    // Beyond max(4 x 108, 300) = 432 pt it walks first (once it has turned round).
    for (int i = 0; i < 120 && cat->pos.x > 1290; ++i) tick(*cat);
    EXPECT_LT(cat->pos.x, 1290);
    EXPECT_FALSE(hop->jumpedAt);
    EXPECT_FALSE(cat->pendingJump);
    runUntilDone(*cat, hop, 15);
    EXPECT_FALSE(cat->behavior);
    // After the jump, the hop's jumpedAt, launched and done flags are all set. The landing is on
    // window 7 at y 500.
    ASSERT_TRUE(hop->jumpedAt);
    EXPECT_TRUE(hop->launched);
    EXPECT_TRUE(hop->done);
    EXPECT_EQ(cat->surface, SurfaceRef::window(7));
    EXPECT_EQ(cat->pos.y, 500);
    EXPECT_NEAR(cat->pos.x, 500, 20);  // the stepped flight lands a little short
}

// The new window 8 has its top at y 600 from x 1150 to 1400, and the target x 1320 lies on it. The
// cat walks to the right end of window 7's top and sets its jump up from there.
TEST_F(Travel, AHopThatMeetsALedgeJumpsFromThere) {
    // A second window far to the right: from the first one's right end it is still out of reach.
    setWindows({{7, {300, 200, 400, 300}}, {8, {1150, 200, 250, 400}}});
    refresh();
    auto cat = spawn({350, 500});
    standOn(*cat, 7, 350);
    auto hop = std::make_shared<HopToB>(Point{1320, 600});
    cat->run(hop);
    while (!hop->jumpedAt && hop->elapsed < 10) tick(*cat);
    ASSERT_TRUE(hop->jumpedAt);
    EXPECT_EQ(cat->surface, SurfaceRef::window(7));
    // This places the front paws, at pos.x + 43.2, within 10 of the top's end at 700.
    EXPECT_GT(cat->pos.x + 0.4 * 108 + 10, 700);  // at the end of its top
    EXPECT_TRUE(cat->pendingJump);
    runUntilDone(*cat, hop, 10);
    EXPECT_EQ(cat->surface, SurfaceRef::window(8));
}

// Two cases end the hop on its first step. In one, 25 s have already elapsed. In the other, the
// cat is airborne when the hop starts.
TEST_F(Travel, AHopGivesUpWhenItCannotStart) {
    auto cat = spawn({900, 0});
    HopToB hop(Point{500, 500});
    hop.elapsed = 25;
    EXPECT_TRUE(hop.step(*cat, tick60));
    HopToB flying(Point{500, 500});
    cat->motion = CatActor::Motion::airborne;
    EXPECT_TRUE(flying.step(*cat, tick60));
}

// Each row picks a wall side, a goal height and a start x. The cat walks until the phase turns to
// climbing. It then clings within 3 of the wall until the phase turns to dropping, and each check
// runs on every tick.
TEST_F(Travel, ClimbingClingsAndLetsGoAtTheGoalOrTheTop) {
    struct Row {
        const char* name;
        double side;
        double goal;
        double startX;
    };
    const Row rows[] = {
        {"to the right, goal reached", 1, 200, 1100},
        {"to the left, goal reached", -1, 150, 300},
        {"stopped by the top of the screens", 1, 5000, 1200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto cat = spawn({row.startX, 0});
        auto climb = std::make_shared<ClimbB>(row.side, row.goal);
        cat->run(climb);
        while (climb->phase == ClimbB::Phase::walking && climb->elapsed < 25) tick(*cat);
        ASSERT_EQ(climb->phase, ClimbB::Phase::climbing);
        EXPECT_EQ(cat->motion, CatActor::Motion::clinging);
        // The clinging x sits 10.8 = 0.1 × 108 in from the screen edge: 1429.2 on the right and
        // 10.8 on the left.
        const double wall = row.side > 0 ? 1440 - 10.8 : 10.8;
        EXPECT_NEAR(cat->pos.x, wall, 3);
        EXPECT_EQ(cat->facing, row.side);

        while (climb->phase == ClimbB::Phase::climbing && climb->elapsed < 60) {
            tick(*cat);
            if (climb->phase == ClimbB::Phase::climbing) {
                EXPECT_EQ(cat->motion, CatActor::Motion::clinging);
                EXPECT_NEAR(cat->pos.x, wall, 3);
            }
        }
        ASSERT_EQ(climb->phase, ClimbB::Phase::dropping);
        if (row.goal < 1000) {
            // The climb rises at 0.8 × 108 = 86.4 pt a second, which is 1.44 pt per tick. A
            // reached goal is therefore met within one tick's rise.
            EXPECT_NEAR(climb->height, row.goal, 0.8 * 108 * tick60 + 1e-9);
        } else {
            EXPECT_LT(climb->height, row.goal);
            // A goal of 5000 cannot be reached. Instead the cat lets go near the top of the usable
            // area, at 875 − 108 × topHeight, allowing up to two ticks' rise short of it.
            EXPECT_GE(cat->pos.y + 1e-6, 875 - 108 * cat->topHeight - 0.8 * 108 * tick60 * 2);
        }
        // The step that let go: it flies up and away from the wall, facing out.
        EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
        EXPECT_EQ(cat->facing, -row.side);
        EXPECT_FALSE(cat->fellOff);
        EXPECT_EQ(cat->surface, SurfaceRef::ground());
        // The push off the wall is −340 × side horizontally. The vertical speed is 280 less one
        // tick of gravity, because the tick that let go has already applied gravity once.
        EXPECT_NEAR(cat->vel.dx, -340 * row.side, 1e-9);
        if (row.goal < 1000) {
            EXPECT_NEAR(cat->vel.dy, 280 - CatActor::gravity * tick60, 1e-9);
        }

        // Finished on landing (a fall from the top lands hard enough to make it dizzy instead).
        runUntilDone(*cat, climb, 10);
        EXPECT_NE(cat->behavior, climb);
        EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    }
}

// Stopping a climb mid-wall turns the clinging cat airborne, and a second end changes nothing. It
// is grounded at y 0 within 60 ticks. A climb started on a window top instead drops the cat off on
// its first tick and ends on the next.
TEST_F(Travel, StoppingAClimbLetsTheCatDropAndAWindowTopIsNoWayToTheWall) {
    auto cat = spawn({1300, 0});
    auto climb = std::make_shared<ClimbB>(1, 300);
    cat->run(climb);
    while (climb->phase == ClimbB::Phase::walking && climb->elapsed < 25) tick(*cat);
    for (int i = 0; i < 20; ++i) tick(*cat);
    ASSERT_EQ(cat->motion, CatActor::Motion::clinging);
    const double y = cat->pos.y;
    EXPECT_GT(y, 0);
    cat->stopBehavior();
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    climb->end(*cat);  // a second end is harmless
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    ticks(*cat, 60);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_EQ(cat->pos.y, 0);

    auto onTop = spawn({500, 500});
    standOn(*onTop, 7, 500);
    auto fromTop = std::make_shared<ClimbB>(1, 300);
    onTop->run(fromTop);
    tick(*onTop);
    EXPECT_EQ(onTop->motion, CatActor::Motion::airborne);
    EXPECT_EQ(onTop->surface, SurfaceRef::ground());
    EXPECT_TRUE(onTop->fellOff);
    tick(*onTop);
    EXPECT_FALSE(onTop->behavior);
    ticks(*onTop, 60);
    EXPECT_EQ(onTop->pos.y, 0);
}

// The arrive walk runs from x −150 to x 400 at 1.1 × 108 = 118.8 pt a second, which is 1.98 pt per
// tick. Its total time is therefore (400 − x) / 118.8 counted from any point x. The completion
// callback runs once on arrival.
TEST_F(Travel, ArrivingWalksInSteadilyOnTheFloorWhateverItsMotion) {
    auto cat = spawn({-150, 0});
    int thens = 0;
    auto arrive = std::make_shared<ArriveB>(400, [&thens](CatActor&) { ++thens; });
    cat->run(arrive);
    tick(*cat);
    EXPECT_NEAR(cat->pos.x, -150 + 1.1 * 108 * tick60, 1e-9);
    EXPECT_EQ(cat->facing, 1);

    // Thrown up mid-walk: x still goes on toward the target at the same pace.
    while (cat->pos.x < 100) tick(*cat);
    // The cat is made airborne with an upward speed partway through the walk. The horizontal
    // progress per tick is expected to stay the same.
    cat->motion = CatActor::Motion::airborne;
    cat->vel = {0, 300};
    const double x = cat->pos.x;
    tick(*cat);
    EXPECT_NEAR(cat->pos.x, x + 1.1 * 108 * tick60, 1e-9);

    const double ran = runUntilDone(*cat, arrive, 20);
    EXPECT_NEAR(ran, (400 - x) / (1.1 * 108), 0.1);
    EXPECT_NEAR(cat->pos.x, 400, 4);
    EXPECT_EQ(cat->pos.y, 0);
    EXPECT_EQ(thens, 1);
    arrive->end(*cat);  // the actor may end it twice: the world's completion guards itself
    EXPECT_EQ(thens, 2);
}

// A call to the world while it has an actor switches the actor to a 4 s watch idle with a
// surprised expression.
TEST_F(Travel, CallingAShyCatMakesItWatchForFourSeconds) {
    world->actor = spawn({900, 0});
    world->call();
    ASSERT_TRUE(world->actor->behavior);
    ASSERT_EQ(world->actor->behavior->kind(), Behavior::Kind::idle);
    const auto& idle = static_cast<const IdleB&>(*world->actor->behavior);
    EXPECT_EQ(idle.flavor, IdleB::Flavor::watch);
    EXPECT_EQ(idle.duration, 4);
    EXPECT_EQ(world->actor->exprOverride, Expression::surprised);
}

} // namespace
