#include <gtest/gtest.h>

#include <memory>

#include "ActorFixture.h"
#include "behaviour/TravelBehaviors.h"
#include "support/OffscreenGui.h"

// The cat walking off screen at the end of a visit. The departures run through the world's own
// tick while the test holds only weak references: the visit ends inside the actor's own update,
// and a missing keep-alive there is a use-after-free that AddressSanitizer reports.

namespace {

class Leaving : public ActorFixture {
protected:
    void start(Point at, std::optional<std::uint32_t> onWindow = std::nullopt) {
        makeWorld();
        world->start();
        world->returnAt = 1e9;
        // No once-a-second step: the only calls of stateChanged are the departure's.
        world->secondAccumulator = -1e9;
        world->stateChanged = [this] { ++changes; };
        world->actor = spawn(at);
        if (onWindow) standOn(*world->actor, *onWindow, at.x);
        auto leave = std::make_shared<LeaveB>(false);
        behaviour = leave;
        world->actor->run(std::move(leave));
        cat = world->actor;
    }

    struct Trip {
        std::vector<Point> path;  // the cat's ground point after each tick it was on screen
        bool dropped = false;     // seen in the air
        Vec dropVelocity;
        double dir = 0;
    };

    // Advances the desktop until the cat is gone (at most 30 s).
    Trip followUntilGone() {
        Trip trip;
        if (auto b = behaviour.lock()) trip.dir = static_cast<LeaveB&>(*b).dir;
        for (int i = 0; i < 30 * 60 && !cat.expired(); ++i) {
            sim.advance(tick60);
            const std::shared_ptr<CatActor> c = cat.lock();
            if (!c) break;
            trip.path.push_back(c->pos);
            if (c->motion == CatActor::Motion::airborne && !trip.dropped) {
                trip.dropped = true;
                trip.dropVelocity = c->vel;
                EXPECT_TRUE(c->fellOff);
            }
            EXPECT_EQ(changes, 0);
        }
        return trip;
    }

    std::weak_ptr<CatActor> cat;
    std::weak_ptr<Behavior> behaviour;
    int changes = 0;
};

TEST_F(Leaving, FromTheExactMiddleItLeavesToTheRightAndIsGoneAtOnce) {
    start({720, 0});  // the bounds run from 0 to 1440
    const Trip trip = followUntilGone();
    EXPECT_EQ(trip.dir, 1);
    ASSERT_FALSE(trip.path.empty());
    for (std::size_t i = 1; i < trip.path.size(); ++i) EXPECT_GE(trip.path[i].x, trip.path[i - 1].x);
    EXPECT_GT(trip.path.back().x, 1440 + 1.6 * 108 - 5);
    EXPECT_TRUE(cat.expired());
    EXPECT_TRUE(behaviour.expired());
    EXPECT_FALSE(world->actor);
    EXPECT_EQ(changes, 1);
    sim.advance(2);  // the world goes on without its cat
    EXPECT_EQ(changes, 1);
}

TEST_F(Leaving, NearerTheLeftItLeavesToTheLeft) {
    start({719, 0});
    const Trip trip = followUntilGone();
    EXPECT_EQ(trip.dir, -1);
    EXPECT_LT(trip.path.back().x, -1.6 * 108 + 5);
    EXPECT_TRUE(cat.expired());
}

TEST_F(Leaving, AWindowTopIntoTheScreenEdgeDropsItThenItWalksOffTheFloor) {
    setWindows({{7, {900, 200, 540, 300}}});  // top at 500 from x 900 to the right edge
    start({1200, 500}, 7);
    const Trip trip = followUntilGone();
    EXPECT_EQ(trip.dir, 1);
    ASSERT_TRUE(trip.dropped);
    EXPECT_EQ(trip.dropVelocity.dx, -80);  // a small push back inward
    // It walked the top to the edge's margin, fell to the floor and left along it.
    bool walkedTop = false, walkedFloor = false;
    for (const Point& p : trip.path) {
        if (p.y == 500 && p.x > 1340) walkedTop = true;
        if (p.y == 0 && p.x > 1440) walkedFloor = true;
    }
    EXPECT_TRUE(walkedTop);
    EXPECT_TRUE(walkedFloor);
    EXPECT_TRUE(cat.expired());
    EXPECT_EQ(changes, 1);
}

TEST_F(Leaving, APendingJumpIsCancelledAndAFlyingCatWaitsForTheLanding) {
    makeWorld();
    auto c = spawn({720, 300});
    c->pendingJump = CatActor::PendingJump{{900, 300}, 0.2};
    auto leave = std::make_shared<LeaveB>(true);
    c->run(leave);
    EXPECT_FALSE(c->pendingJump);
    c->motion = CatActor::Motion::airborne;
    EXPECT_FALSE(leave->step(*c, tick60));
    EXPECT_EQ(c->pos.x, 720);
}

// Leaving along a window top goes at the floor's pace: size x 3.4 bolting, whatever the size.
TEST_F(Leaving, TheBoltingPaceGrowsWithSizeOnceOnTopsAndFloors) {
    struct Row {
        LifeStage stage;
        double petScale;
        double size;
    };
    const Row rows[] = {{LifeStage::baby, 1, 60.48}, {LifeStage::adult, 1, 108}, {LifeStage::adult, 1.8, 194.4}};
    sim.facts.screens = {platform::ScreenInfo{{0, 0, 3000, 900}, {0, 0, 3000, 875}, 2}};
    setWindows({{7, {100, 200, 2800, 300}}});
    makeWorld();
    for (const Row& row : rows) {
        for (bool onTop : {true, false}) {
            SCOPED_TRACE(std::to_string(row.size) + (onTop ? " on a top" : " on the floor"));
            store->mutate([&](GameState& s) {
                s.cat->stage = row.stage;
                s.settings.petScale = row.petScale;
            });
            auto c = spawn({1600, onTop ? 500.0 : 0.0});
            if (onTop) standOn(*c, 7, 1600);
            ASSERT_NEAR(c->size(), row.size, 1e-9);
            c->run(std::make_shared<LeaveB>(true));
            ticks(*c, 54);
            EXPECT_EQ(c->pos.y, onTop ? 500 : 0);
            EXPECT_NEAR(c->catPace, row.size * 3.4 * c->anim.travelFactor(), 0.01 * row.size * 3.4);
            EXPECT_GT(c->anim.travelFactor(), 0.9f);
        }
    }
}

} // namespace
