#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "behaviour/TravelBehaviors.h"

namespace {

platform::ScreenInfo screen(Rect frame, Rect visible) { return {frame, visible, 2}; }

// The middle screen's floor is at 0; the left neighbour's is 5 pt lower, the right one's 5 pt
// higher. One window stands on the middle screen with its top at 500, from x 300 to 700.
class CatWalk : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        sim.facts.screens = {
            screen({0, 0, 1440, 900}, {0, 0, 1440, 875}),
            screen({-1000, -5, 1000, 800}, {-1000, -5, 1000, 800}),
            screen({1440, 0, 1000, 800}, {1440, 5, 1000, 795}),
        };
        setWindows({{7, {300, 200, 400, 300}}});
        makeWorld();
        ASSERT_EQ(world->tracker.platforms().size(), 1u);
    }

    static constexpr double size = 108;
};

struct WalkRow {
    const char* name;
    double pace;
    double facing;
    double direction;
    double wantFacing;
    double wantPace;
    double wantMoved;
};

TEST_F(CatWalk, EasesPaceAndTurnsOnlyOnceSlowEnough) {
    // Speed 108 pt/s for an adult of 108 pt, one tick of 1/60 s.
    const WalkRow rows[] = {
        // Speeding up at rate 108 / 108 x 1.4 + 2.6 = 4 per second.
        {"from rest", 0, 1, 1, 1, 7.2, 7.2 / 60},
        {"on towards the target", 50, -1, -1, -1, 50 + 58 * 4.0 / 60, -(50 + 58 * 4.0 / 60) / 60},
        // Asked to reverse above 0.08 x size: keeps facing, brakes at 6.5 per second, drifts on.
        {"reverse while fast brakes", 100, 1, -1, 1, 100 * (1 - 6.5 / 60), 100 * (1 - 6.5 / 60) / 60},
        // At or below 0.08 x size (8.64 pt/s) it turns round; this tick still brakes.
        {"reverse while slow turns", 8, 1, -1, -1, 8 * (1 - 6.5 / 60), -8 * (1 - 6.5 / 60) / 60},
        // Braking below 0.012 x size stops it dead.
        {"a crawl stops", 1, 1, -1, -1, 0, 0},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto cat = spawn({900, 0});
        cat->catPace = row.pace;
        cat->facing = row.facing;
        EXPECT_EQ(cat->walk(row.direction, 108, tick60, false), CatActor::WalkResult::ok);
        EXPECT_EQ(cat->facing, row.wantFacing);
        EXPECT_NEAR(cat->catPace, row.wantPace, 1e-9);
        EXPECT_NEAR(cat->pos.x - 900, row.wantMoved, 1e-9);
        EXPECT_TRUE(cat->moved);
    }
}

TEST_F(CatWalk, AFullPaceReversalDriftsOnThenTurnsThenGoesBack) {
    auto cat = spawn({900, 0});
    cat->catPace = 108;
    double x = cat->pos.x;
    int ticksFacingRight = 0;
    while (cat->facing > 0 && ticksFacingRight < 200) {
        cat->walk(-1, 108, tick60, false);
        if (cat->facing > 0) {
            EXPECT_GE(cat->pos.x, x);  // still drifting right while it brakes
        }
        x = cat->pos.x;
        ++ticksFacingRight;
    }
    ASSERT_EQ(cat->facing, -1);
    EXPECT_GT(ticksFacingRight, 10);
    for (int i = 0; i < 30; ++i) cat->walk(-1, 108, tick60, false);
    EXPECT_LT(cat->pos.x, x);
}

TEST_F(CatWalk, BlockedNearTheBoundsWithoutMoving) {
    const double edge = world->bounds.maxX() - 0.82 * size;
    auto cat = spawn({edge - 0.5, 5});
    cat->catPace = 60;  // one pt a tick
    EXPECT_EQ(cat->walk(1, 108, tick60, false), CatActor::WalkResult::blocked);
    EXPECT_EQ(cat->pos, (Point{edge - 0.5, 5}));

    const double left = world->bounds.minX() + 0.82 * size;
    cat->pos = {left + 0.5, -5};
    cat->facing = -1;
    EXPECT_EQ(cat->walk(-1, 108, tick60, false), CatActor::WalkResult::blocked);
    EXPECT_EQ(cat->pos, (Point{left + 0.5, -5}));
}

TEST_F(CatWalk, AHigherFloorBlocksAndALowerOneDrops) {
    auto cat = spawn({1439.5, 0});
    cat->catPace = 60;
    EXPECT_EQ(cat->walk(1, 108, tick60, false), CatActor::WalkResult::blocked);
    EXPECT_EQ(cat->pos.x, 1439.5);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);

    cat->pos = {0.5, 0};
    cat->facing = -1;
    EXPECT_EQ(cat->walk(-1, 150, tick60, false), CatActor::WalkResult::ok);
    EXPECT_LT(cat->pos.x, 0);
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_EQ(cat->vel, (Vec{-150, 0}));  // the raw speed, not the eased pace
    EXPECT_TRUE(cat->fellOff);

    // It lands on the lower floor.
    for (int i = 0; i < 60 && cat->motion == CatActor::Motion::airborne; ++i) tick(*cat);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_EQ(cat->pos.y, -5);
    EXPECT_TRUE(cat->surface.isGround());
}

TEST_F(CatWalk, AWindowTopEndsInALedgeOrAHop) {
    auto cat = spawn({0, 0});
    standOn(*cat, 7, 700 - 0.4 * size - 0.5);  // front paws half a point short of the end
    cat->catPace = 60;
    const Point before = cat->pos;
    EXPECT_EQ(cat->walk(1, 108, tick60, false), CatActor::WalkResult::ledge);
    EXPECT_EQ(cat->pos, before);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);

    // Walking back along the top is fine.
    cat->catPace = 0;
    cat->facing = -1;
    EXPECT_EQ(cat->walk(-1, 108, tick60, false), CatActor::WalkResult::ok);
    EXPECT_LT(cat->pos.x, before.x);

    standOn(*cat, 7, before.x);
    cat->facing = 1;
    cat->catPace = 60;
    EXPECT_EQ(cat->walk(1, 200, tick60, true), CatActor::WalkResult::ok);
    EXPECT_GT(cat->pos.x, before.x);
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_EQ(cat->vel, (Vec{0.8 * 200, 40}));
    EXPECT_TRUE(cat->fellOff);
    EXPECT_FALSE(cat->lastSurfaceFrame);
}

TEST_F(CatWalk, CoastsToAStopWhenNothingDrivesIt) {
    auto cat = spawn({900, 0});
    cat->catPace = 100;
    ticks(*cat, 90);
    EXPECT_EQ(cat->catPace, 0);
    EXPECT_GT(cat->pos.x, 900);
    EXPECT_EQ(cat->facing, 1);
}

TEST_F(CatWalk, GroundSpeedFollowsWalkingButNotTeleportsOrRides) {
    auto cat = spawn({900, 0});
    for (int i = 0; i < 30; ++i) {
        cat->pos.x += 1;  // 60 pt/s
        tick(*cat);
    }
    EXPECT_NEAR(cat->groundSpeed, 60.0 / size, 0.01);
    EXPECT_TRUE(cat->needsSmoothness());

    cat->pos.x += 100;  // more than half a body: a teleport
    tick(*cat);
    EXPECT_LT(cat->groundSpeed, 60.0 / size * 0.7);
    ticks(*cat, 60);
    EXPECT_EQ(cat->groundSpeed, 0);
    ticks(*cat, 120);  // the animator settles from the walk
    EXPECT_FALSE(cat->needsSmoothness());
}

// ---- jumping and approaching -----------------------------------------------------------------

class CatJump : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // A window whose top is 50 pt above the floor, from x 450 to 750.
        setWindows({{3, {450, -100, 300, 150}}});
        makeWorld();
        ASSERT_EQ(world->tracker.platforms().size(), 1u);
        ASSERT_EQ(world->tracker.platforms()[0].y, 50);
    }
};

TEST_F(CatJump, CrouchesThenLeapsOntoTheTarget) {
    auto cat = spawn({400, 0});
    cat->jump({500, 50});
    ASSERT_TRUE(cat->pendingJump);
    EXPECT_NEAR(cat->pendingJump->timer, (30.0 + 50) / 1400 + 0.2, 1e-12);  // about 0.2571 s
    EXPECT_EQ(cat->facing, 1);

    cat->jump({300, 300});  // a second jump keeps the first target
    EXPECT_EQ(cat->pendingJump->target, (Point{500, 50}));

    int crouchTicks = 0;
    while (cat->motion == CatActor::Motion::grounded && crouchTicks < 100) {
        tick(*cat);
        ++crouchTicks;
    }
    EXPECT_EQ(crouchTicks, 16);  // 0.2571 s at 1/60 s
    EXPECT_FALSE(cat->pendingJump);
    EXPECT_FALSE(cat->fellOff);
    // The launching tick already applied one step of gravity.
    EXPECT_NEAR(cat->vel.dy + CatActor::gravity * tick60, std::sqrt(116.0 * 3800), 1e-9);
    EXPECT_NEAR(cat->vel.dy + CatActor::gravity * tick60, 663.9, 0.05);

    for (int i = 0; i < 200 && cat->motion == CatActor::Motion::airborne; ++i) tick(*cat);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_EQ(cat->surface, SurfaceRef::window(3));
    EXPECT_EQ(cat->pos.y, 50);
    EXPECT_NEAR(cat->pos.x, 500, 3);
}

TEST_F(CatJump, APendingJumpIsDroppedWhenTheCatLeavesTheGround) {
    auto cat = spawn({400, 0});
    cat->jump({500, 50});
    cat->motion = CatActor::Motion::held;
    ticks(*cat, 20);
    EXPECT_FALSE(cat->pendingJump);
    EXPECT_EQ(cat->vel, (Vec{0, 0}));
}

struct ApproachRow {
    const char* name;
    LifeStage stage;
    Point target;
    double reach;
    bool wantArrived;
    bool wantJump;
};

TEST_F(CatJump, ApproachArrivesWaitsOrJumps) {
    const ApproachRow rows[] = {
        {"same level within reach", LifeStage::adult, {430, 10}, 40, true, false},
        {"adult under a point 521 up", LifeStage::adult, {410, 521}, 20, true, false},
        {"adult jumps to a point 519 up", LifeStage::adult, {410, 519}, 20, false, true},
        {"baby under a point 169 up", LifeStage::baby, {410, 169}, 20, true, false},
        {"baby jumps to a point 167 up", LifeStage::baby, {410, 167}, 20, false, true},
    };
    for (const ApproachRow& row : rows) {
        SCOPED_TRACE(row.name);
        store->mutate([&row](GameState& s) { s.cat->stage = row.stage; });
        auto cat = spawn({400, 0});
        EXPECT_EQ(cat->approach(row.target, 120, tick60, row.reach), row.wantArrived);
        EXPECT_EQ(cat->pendingJump.has_value(), row.wantJump);
    }
}

TEST_F(CatWalk, ApproachingFromAWindowTopGoesOverTheEndWithRoom) {
    auto cat = spawn({0, 0});
    standOn(*cat, 7, 600);
    // The target is below, under the top; the right end is nearer and has room beyond it.
    EXPECT_FALSE(cat->approach({560, 0}, 120, tick60, 20));
    EXPECT_FALSE(cat->pendingJump);
    EXPECT_EQ(cat->facing, 1);
    EXPECT_TRUE(cat->moved);

    // Nearer the left end: it walks left.
    standOn(*cat, 7, 400);
    cat->catPace = 0;
    EXPECT_FALSE(cat->approach({420, 0}, 120, tick60, 20));
    EXPECT_EQ(cat->facing, -1);
    EXPECT_FALSE(cat->pendingJump);
}

TEST_F(CatWalk, ApproachingFromATopWithNoRoomAtEitherEndJumps) {
    sim.facts.screens = {screen({0, 0, 1440, 900}, {0, 0, 1440, 875})};
    world->rebuildScreens();
    setWindows({{9, {50, 200, 1340, 300}}});
    refresh();
    auto cat = spawn({0, 0});
    standOn(*cat, 9, 700);
    EXPECT_FALSE(cat->approach({650, 0}, 120, tick60, 20));
    ASSERT_TRUE(cat->pendingJump);
    EXPECT_EQ(cat->pendingJump->target, (Point{650, 0}));
}

TEST_F(CatWalk, ApproachingOnTheLevelWalksEasedAndJumpsWhenBlocked) {
    auto cat = spawn({900, 0});
    EXPECT_FALSE(cat->approach({1200, 0}, 108, tick60, 10));
    EXPECT_GT(cat->pos.x, 900);
    EXPECT_FALSE(cat->pendingJump);

    // A target beyond a taller floor: the walk is blocked, so it jumps, aimed inside the margin.
    cat->pos = {1439.5, 0};
    cat->catPace = 60;
    EXPECT_FALSE(cat->approach({1700, 5}, 108, tick60, 10));
    ASSERT_TRUE(cat->pendingJump);
    EXPECT_EQ(cat->pendingJump->target, (Point{1700, 5}));
}

TEST_F(CatWalk, ApproachInBoundsNarrowerThanItsMarginsStaysDefined) {
    sim.facts.screens = {screen({0, 0, 150, 900}, {0, 0, 150, 900})};
    world->rebuildScreens();
    auto cat = spawn({75, 0});
    // Margins of 90 pt on each side cross over; the target is held at the right one.
    EXPECT_FALSE(cat->approach({500, 100}, 108, tick60, 10));
    ASSERT_TRUE(cat->pendingJump);
    EXPECT_EQ(cat->pendingJump->target.x, 150 - (0.82 * size + 1));
}

TEST_F(CatWalk, PacingTowardsAnEdgeEasesWithoutMoving) {
    auto cat = spawn({900, 0});
    const double d = cat->paceTowardsEdge(1.1 * size, tick60);
    const double rate = 1.1 * 1.4 + 2.6;
    EXPECT_NEAR(cat->catPace, 1.1 * size * rate / 60, 1e-9);
    EXPECT_NEAR(d, cat->catPace / 60, 1e-12);
    EXPECT_EQ(cat->pos.x, 900);
}

// ---- stepping off the end of a window top --------------------------------------------------

// One screen of 1440 x 875 usable points with its floor at 0. The cat walks off an end of a
// window top at 500 driven by the behaviour that steps off ledges: a wander with `willHopOff`
// or a departure.
class SteppingOff : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
    }

    struct Fall {
        int landings = 0;
        std::vector<SurfaceRef> landedOn;
        int crumples = 0;  // times the animator's landing restarted: the chest kicked down
        bool flew = false;
    };

    // Ticks at `dt` until the cat has stood for a second after its first flight, or takes off
    // again from where it landed (at most 15 s), counting landings and crumples.
    Fall follow(CatActor& cat, double dt) {
        Fall fall;
        std::optional<double> groundedFor;
        CatActor::Motion last = cat.motion;
        float landClock = cat.anim.state().landTime;
        for (double t = 0; t < 15 && !(groundedFor && *groundedFor >= 1); t += dt) {
            tick(cat, dt);
            if (cat.motion == CatActor::Motion::airborne) {
                // A departure walks on off the lower top too: that next hop is not this one.
                if (!fall.landedOn.empty() && fall.landedOn.back() != SurfaceRef::window(7)) break;
                fall.flew = true;
            }
            if (last == CatActor::Motion::airborne && cat.motion == CatActor::Motion::grounded) {
                ++fall.landings;
                fall.landedOn.push_back(cat.surface);
            }
            last = cat.motion;
            if (cat.anim.state().landTime < landClock) ++fall.crumples;
            landClock = cat.anim.state().landTime;
            if (fall.flew && cat.motion == CatActor::Motion::grounded) groundedFor = groundedFor.value_or(0) + dt;
        }
        return fall;
    }
};

TEST_F(SteppingOff, AWalkOffEitherEndLandsOnceOnWhatLiesBelow) {
    struct Mover {
        const char* name;
        double wanderSpeed;  // 0 for a departure
        bool bolting;
    };
    const Mover movers[] = {
        {"a slow wander", 55, false},
        {"a lively wander", 172.5, false},
        {"leaving", 0, false},
        {"bolting", 0, true},
    };
    struct Below {
        const char* name;
        std::vector<std::pair<std::uint32_t, Rect>> windows;
        SurfaceRef lands;
    };
    for (const double end : {-1.0, 1.0}) {
        // Leaving goes toward the nearer side of the screen: the top lies on the side of its end.
        const Rect top = end < 0 ? Rect{200, 200, 400, 300} : Rect{840, 200, 400, 300};
        const double endX = end < 0 ? top.minX() : top.maxX();
        const Rect lower = end < 0 ? Rect{top.minX() - 250, 100, 300, 200} : Rect{top.maxX() - 50, 100, 300, 200};
        const Below belows[] = {
            {"the floor", {{7, top}}, SurfaceRef::ground()},
            // In front of the top the cat leaves, so that its own top shows under the end.
            {"a lower top", {{8, lower}, {7, top}}, SurfaceRef::window(8)},
        };
        for (const Below& below : belows) {
            setWindows(below.windows);
            refresh();
            for (const double dt : {1.0 / 60, 1.0 / 30}) {
                for (const Mover& mover : movers) {
                    SCOPED_TRACE(std::string(mover.name) + (end < 0 ? " off the left end" : " off the right end") +
                                 " onto " + below.name + " at " + std::to_string(std::lround(1 / dt)) + " ticks a second");
                    auto cat = spawn({0, 0});
                    standOn(*cat, 7, endX - end * 150);
                    if (mover.wanderSpeed > 0)
                        cat->run(std::make_shared<WanderB>(endX + end * 300, mover.wanderSpeed, true));
                    else
                        cat->run(std::make_shared<LeaveB>(mover.bolting));
                    const Fall fall = follow(*cat, dt);
                    ASSERT_TRUE(fall.flew);
                    EXPECT_EQ(fall.landings, 1);
                    ASSERT_FALSE(fall.landedOn.empty());
                    EXPECT_EQ(fall.landedOn.front(), below.lands);
                    EXPECT_EQ(fall.crumples, 1);
                    EXPECT_LT(cat->pos.y, 500);
                }
            }
        }
    }
}

} // namespace
