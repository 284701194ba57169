#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ActorFixture.h"
#include "behaviour/UserBehaviors.h"

namespace {

// One window (id 5) whose top the cat stands on. Each tick the window may move, the tracker
// refreshes on the world's cadence (every 0.05 s while windows move, else every 0.3 s), and the
// cat updates, in the order of the world's tick.
class CatRiding : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        frame = {100, 200, 300, 300};
        setWindows({{5, frame}});
        makeWorld();
        cat = spawn({0, 0});
        standOn(*cat, 5, 250);
    }

    void step(Vec move, double dt = tick60) {
        sim.advance(dt, dt);
        if (move.dx != 0 || move.dy != 0) {
            frame.x += move.dx;
            frame.y += move.dy;
            setWindows({{5, frame}});
        }
        trackerWait += dt;
        const bool moving = sim.mediaTime() - world->tracker.lastMotion() < 1.5;
        if (trackerWait >= (moving ? 0.05 : 0.3)) {
            trackerWait = 0;
            refresh();
        }
        cat->update(dt);
    }

    // A drag too slow for a ride (24 pt/s) until the tracker has seen the window move, so that
    // the cat looks at it live every tick from then on.
    void warmUp() {
        for (int i = 0; i < 40 && sim.mediaTime() - world->tracker.lastMotion() >= 0.5; ++i) step({0.4, 0});
        ASSERT_LT(sim.mediaTime() - world->tracker.lastMotion(), 0.5);
        step({0.4, 0});
        ASSERT_FALSE(cat->isRiding);
    }

    void still(double seconds, double dt = tick60) {
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) step({}, dt);
    }

    int rideLines() const {
        int n = 0;
        for (const JournalEntry& e : store->state().journal)
            if (e.text == "Rode a window while you dragged it. Looked unimpressed.") ++n;
        return n;
    }

    Rect frame;
    double trackerWait = 0;
    std::shared_ptr<CatActor> cat;
};

TEST_F(CatRiding, ASlowDragCarriesTheCatWithoutARide) {
    still(0.5);
    const double offset = cat->pos.x - frame.x;
    for (int i = 0; i < 60; ++i) {
        step({0.4, 0});  // 24 pt/s
        ASSERT_FALSE(cat->isRiding);
    }
    EXPECT_NEAR(cat->pos.x - frame.x, offset, 0.5);
    EXPECT_EQ(cat->pos.y, frame.maxY());
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_FALSE(cat->rideCounted);
}

TEST_F(CatRiding, ARideFollowsTheWindowAndIsCountedAfterSixTenths) {
    still(0.5);
    const double offset = cat->pos.x - frame.x;
    for (int i = 0; i < 20 && !cat->isRiding; ++i) step({5, 2});  // 300 pt/s and more
    ASSERT_TRUE(cat->isRiding);
    EXPECT_EQ(cat->exprOverride, Expression::happy);
    EXPECT_DOUBLE_EQ(cat->exprUntil, cat->time + 1);
    EXPECT_LT(cat->leanTarget, 0);  // leaning against the drag
    double riding = cat->rideTime;
    while (riding < 0.58) {
        step({5, 0});
        riding = cat->rideTime;
        ASSERT_FALSE(cat->rideCounted);
    }
    EXPECT_FALSE(store->state().firsts.contains("ride"));
    for (int i = 0; i < 3; ++i) step({5, 0});
    EXPECT_TRUE(cat->rideCounted);
    EXPECT_TRUE(store->state().firsts.contains("ride"));
    ASSERT_EQ(rideLines(), 1);
    EXPECT_NEAR(cat->pos.x - frame.x, offset, 1e-9);
    EXPECT_EQ(cat->pos.y, frame.maxY());
    // The ride is not walking.
    EXPECT_EQ(cat->groundSpeed, 0);

    // The window stops: the ride drains at three times the tick and ends.
    still(0.5);
    EXPECT_FALSE(cat->isRiding);
    EXPECT_EQ(cat->leanTarget, 0);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);

    // A second ride is noted by the actor but never written again.
    for (int i = 0; i < 60; ++i) step({5, 0});
    EXPECT_TRUE(cat->rideCounted);
    EXPECT_EQ(rideLines(), 1);
}

TEST_F(CatRiding, FourQuickReversalsFlingTheCatWithAWhoosh) {
    still(0.5);
    warmUp();
    const Vec right{10, 0}, left{-10, 0};  // 600 pt/s
    auto stroke = [&](Vec v) {
        for (int i = 0; i < 3; ++i) step(v);
    };
    stroke(right);  // the ride starts: its first direction is no reversal
    stroke(left);
    stroke(right);
    stroke(left);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);  // three reversals only
    EXPECT_EQ(countPlays(SoundEffect::whoosh), 0);
    step(right);
    ASSERT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_NEAR(cat->vel.dx, 0.6 * 600, 1e-6);
    EXPECT_EQ(cat->vel.dy, 520);
    EXPECT_TRUE(cat->fellOff);
    EXPECT_FALSE(cat->isRiding);
    EXPECT_EQ(countPlays(SoundEffect::whoosh), 1);
    ASSERT_TRUE(cat->behavior);
    ASSERT_EQ(cat->behavior->kind(), Behavior::Kind::dizzy);
    EXPECT_DOUBLE_EQ(static_cast<const DizzyB&>(*cat->behavior).seconds, 2.2);
}

TEST_F(CatRiding, ReversalsFarApartDrainAway) {
    still(0.5);
    warmUp();
    // Ten fast reversals, each after 0.7 s of slow riding the same way.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3; ++i) step({10, 0});
        for (int i = 0; i < 40; ++i) step({1, 0});
        for (int i = 0; i < 3; ++i) step({-10, 0});
        for (int i = 0; i < 40; ++i) step({-1, 0});
        ASSERT_TRUE(cat->isRiding);
    }
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
    EXPECT_LT(cat->rideReversals, 3);
    EXPECT_EQ(countPlays(SoundEffect::whoosh), 0);
}

TEST_F(CatRiding, OneHardYankFlingsTheCat) {
    still(0.5);
    warmUp();
    step({90, 0});  // 5400 pt/s
    ASSERT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_EQ(cat->vel, (Vec{900, 520}));  // 0.6 x 5400, held at 900
    EXPECT_EQ(countPlays(SoundEffect::whoosh), 1);
}

TEST_F(CatRiding, ASteadyDragAfterStillnessCarriesTheCatAtThirtyTicks) {
    const double dt = 1.0 / 30;
    still(2, dt);
    // The drag starts just after a live look and a tracker refresh: the next live look comes
    // five ticks later, before the tracker has seen anything move.
    for (int i = 0; i < 10 && cat->lastLiveCheck != sim.mediaTime(); ++i) step({}, dt);
    ASSERT_EQ(cat->lastLiveCheck, sim.mediaTime());
    refresh();
    trackerWait = 0;
    const double offset = cat->pos.x - frame.x;
    for (int i = 0; i < 30; ++i) {
        // Read against a single tick, the first live look (0.17 s after the one before) would
        // make this 5500 pt/s.
        step({1100 * dt, 0}, dt);
        ASSERT_EQ(cat->motion, CatActor::Motion::grounded) << "tick " << i;
    }
    EXPECT_TRUE(cat->isRiding);
    EXPECT_EQ(countPlays(SoundEffect::whoosh), 0);
    EXPECT_NEAR(cat->pos.x - frame.x, offset, 1e-6);
}

TEST_F(CatRiding, AClosedWindowDropsASurprisedCat) {
    still(0.5);
    sim.facts.windowList = std::vector<platform::RawWindow>{};  // not yet seen by the tracker
    sim.advance(0.2);
    cat->update(tick60);
    ASSERT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_EQ(cat->exprOverride, Expression::surprised);
    EXPECT_DOUBLE_EQ(cat->exprUntil, cat->time + 1);
    EXPECT_TRUE(cat->surface.isGround());
    EXPECT_TRUE(cat->fellOff);
    EXPECT_FALSE(cat->lastSurfaceFrame);
}

TEST_F(CatRiding, AWindowMovedOverTheCatDropsItAtTheNextCheck) {
    still(0.5);
    ASSERT_EQ(cat->pos.x, 250);
    // Another window comes to the front over the part of the top under the cat.
    setWindows({{6, {180, 450, 160, 200}}, {5, frame}});
    refresh();
    cat->update(tick60);
    ASSERT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_FALSE(cat->exprOverride);
    EXPECT_TRUE(cat->surface.isGround());
}

} // namespace
