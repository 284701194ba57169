#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ActorFixture.h"
#include "behaviour/UserBehaviors.h"
#include "support/OffscreenGui.h"

namespace {

// 1900 / 64 is exact, so a cat given vel.dy = -v + 1900 / 64 touches down at exactly -v.
constexpr double tick64 = 1.0 / 64.0;

class CatLanding : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
    }

    // A cat just above the floor that touches down at `speed` in its next tick of 1/64 s.
    std::shared_ptr<CatActor> falling(double speed) {
        auto cat = spawn({700, 0.01});
        cat->motion = CatActor::Motion::airborne;
        cat->vel = {0, -speed + CatActor::gravity * tick64};
        return cat;
    }
};

struct LandingRow {
    double speed;
    std::size_t puffs;
    int thuds;
    bool dizzy;
};

TEST_F(CatLanding, HarderLandingsRaiseDustThudAndDizzy) {
    const LandingRow rows[] = {
        {260, 0, 0, false},
        {261, 3, 0, false},
        {900, 3, 0, false},
        {901, 6, 1, false},
        {1650, 6, 1, false},
        {1651, 6, 1, true},
    };
    for (const LandingRow& row : rows) {
        SCOPED_TRACE(row.speed);
        world->particles.list.clear();
        sound->calls.clear();
        auto spy = std::make_shared<SpyB>();
        auto cat = falling(row.speed);
        cat->run(spy);
        CatAnimator kicked = cat->anim;  // what the animator does with the landing kick alone
        tick(*cat, tick64);

        EXPECT_EQ(cat->motion, CatActor::Motion::grounded);
        EXPECT_EQ(cat->pos.y, 0);
        EXPECT_EQ(cat->vel, (Vec{0, 0}));
        EXPECT_TRUE(cat->surface.isGround());
        // The animator's landing kick at impact speed / 1100, then this tick's animation.
        kicked.noteLanding(static_cast<float>(row.speed / 1100));
        kicked.update(static_cast<float>(tick64), cat->animatorInputs());
        EXPECT_EQ(cat->anim.chestP.v.y, kicked.chestP.v.y);
        EXPECT_EQ(cat->anim.pose, kicked.pose);
        EXPECT_EQ(world->particles.list.size(), row.puffs);
        EXPECT_EQ(countPlays(SoundEffect::thud), row.thuds);
        ASSERT_EQ(spy->impacts.size(), 1u);
        EXPECT_DOUBLE_EQ(spy->impacts[0], row.speed);
        ASSERT_TRUE(cat->behavior);
        if (row.dizzy) {
            ASSERT_EQ(cat->behavior->kind(), Behavior::Kind::dizzy);
            EXPECT_EQ(static_cast<const DizzyB&>(*cat->behavior).seconds, 2);
            EXPECT_EQ(spy->ended, 1);
        } else {
            EXPECT_EQ(cat->behavior, spy);
        }
    }
}

TEST_F(CatLanding, AHardLandingWhileDizzyDoesNotRestartIt) {
    auto cat = falling(1700);
    tick(*cat, tick64);
    ASSERT_TRUE(cat->behavior);
    const std::shared_ptr<Behavior> first = cat->behavior;
    ticks(*cat, 4, tick64);
    cat->pos.y = 0.01;
    cat->motion = CatActor::Motion::airborne;
    cat->vel = {0, -1700 + CatActor::gravity * tick64};
    tick(*cat, tick64);
    EXPECT_EQ(cat->behavior, first);
    EXPECT_GT(first->elapsed, 4 * tick64);
}

TEST_F(CatLanding, TheDizzySpellWobblesCirclesStarsAndSettles) {
    auto cat = spawn({700, 0});
    tick(*cat);  // the first tick solves the skeleton the head point comes from
    cat->run(std::make_shared<DizzyB>(2.0));
    const auto dizzy = cat->behavior;

    tick(*cat);
    EXPECT_NEAR(cat->leanTarget, 0.14 * std::sin(6 * dizzy->elapsed), 1e-12);
    ASSERT_EQ(world->particles.list.size(), 1u);  // a star on the first step
    const Particle& star = world->particles.list[0];
    EXPECT_EQ(star.size, 16);
    EXPECT_EQ(star.endSize, 8);
    EXPECT_EQ(star.gravity, 0);
    EXPECT_GE(star.life, 0.4);
    EXPECT_LE(star.life, 0.5);
    const Point head = cat->head();
    EXPECT_NEAR(std::hypot((star.pos.x - head.x) / (0.32 * 108), (star.pos.y - head.y - 4) / 7), 1, 1e-9);

    // Every 0.25 s after that, while the particles are under their budget.
    ticks(*cat, 16);
    EXPECT_EQ(world->particles.list.size(), 2u);
    world->particles.budget = 2;
    ticks(*cat, 30);
    EXPECT_EQ(world->particles.list.size(), 2u);
    world->particles.budget = Particles::defaultBudget;
    ticks(*cat, 16);
    EXPECT_GE(world->particles.list.size(), 3u);

    for (int i = 0; i < 200 && cat->behavior; ++i) tick(*cat);
    EXPECT_FALSE(cat->behavior);
    EXPECT_GT(dizzy->elapsed, 2);
    EXPECT_LT(dizzy->elapsed, 2 + 2 * tick60);
    EXPECT_EQ(cat->leanTarget, 0);
}

TEST_F(CatLanding, ReplacingTheDizzySpellDropsItsLean) {
    auto cat = spawn({700, 0});
    cat->run(std::make_shared<DizzyB>(2.0));
    ticks(*cat, 5);
    ASSERT_NE(cat->leanTarget, 0);
    auto next = std::make_shared<SpyB>();
    cat->run(next);
    EXPECT_EQ(cat->leanTarget, 0);
    EXPECT_EQ(next->begun, 1);
}

TEST_F(CatLanding, ThrownAgainstTheLeftEdgeRebounds) {
    auto cat = spawn({world->bounds.minX() + 54 + 1, 400});
    cat->motion = CatActor::Motion::airborne;
    cat->vel = {-800, 300};
    tick(*cat);
    EXPECT_EQ(cat->vel.dx, 480);
    EXPECT_EQ(countPlays(SoundEffect::thud), 1);

    // A gentle bump rebounds silently.
    cat->pos.x = world->bounds.minX() + 54 + 0.1;
    cat->vel = {-100, 0};
    tick(*cat);
    EXPECT_EQ(cat->vel.dx, 60);
    EXPECT_EQ(countPlays(SoundEffect::thud), 1);
}

TEST_F(CatLanding, TheCeilingKeepsTheHeadOnScreen) {
    const double ceiling = world->bounds.maxY() - 108 * 0.8;
    auto cat = spawn({700, ceiling - 1});
    cat->motion = CatActor::Motion::airborne;
    cat->vel = {0, 1000};
    tick(*cat);
    EXPECT_EQ(cat->pos.y, ceiling);
    EXPECT_LT(cat->vel.dy, 0);
}

// ---- window tops -----------------------------------------------------------------------------

class CatOnWindows : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // In front: a wide low window (top 300, x 100 to 1000); behind it a higher one (top 600,
        // x 200 to 800).
        setWindows({{1, {100, 100, 900, 200}}, {2, {200, 300, 600, 300}}});
        makeWorld();
        ASSERT_EQ(world->tracker.platforms().size(), 2u);
    }
};

TEST_F(CatOnWindows, ADropLandsOnTheFirstTopItCrosses) {
    auto cat = spawn({500, 800});
    cat->motion = CatActor::Motion::airborne;
    for (int i = 0; i < 120 && cat->motion == CatActor::Motion::airborne; ++i) tick(*cat);
    EXPECT_EQ(cat->surface, SurfaceRef::window(2));
    EXPECT_EQ(cat->pos.y, 600);

    // Beyond the higher top's end and its tolerance (10.8 pt for 108 pt), the lower one.
    cat->pos = {811, 800};
    cat->motion = CatActor::Motion::airborne;
    for (int i = 0; i < 120 && cat->motion == CatActor::Motion::airborne; ++i) tick(*cat);
    EXPECT_EQ(cat->surface, SurfaceRef::window(1));
    EXPECT_EQ(cat->pos.y, 300);
}

TEST_F(CatOnWindows, ALandingPastAnEndWithinToleranceStaysPut) {
    auto spy = std::make_shared<SpyB>();
    auto cat = spawn({810.5, 620});  // 10.5 pt past the top's right end
    cat->run(spy);
    cat->motion = CatActor::Motion::airborne;
    for (int i = 0; i < 60 && cat->motion == CatActor::Motion::airborne; ++i) tick(*cat);
    ASSERT_EQ(cat->surface, SurfaceRef::window(2));

    // Two seconds of cached and live looks, as the world's tracker cadence would give.
    for (int i = 0; i < 120; ++i) {
        if (i % 18 == 0) refresh();
        tick(*cat);
        ASSERT_EQ(cat->motion, CatActor::Motion::grounded) << "tick " << i;
        ASSERT_EQ(cat->surface, SurfaceRef::window(2));
    }
    EXPECT_EQ(spy->impacts.size(), 1u);  // no second landing
}

TEST_F(CatOnWindows, ASmallCatKeepsTenPointsPastTheEnd) {
    store->mutate([](GameState& s) { s.cat->stage = LifeStage::baby; });  // 60.48 pt: 0.1 x size < 10
    auto cat = spawn({0, 0});
    standOn(*cat, 2, 809);
    ticks(*cat, 30);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);

    standOn(*cat, 2, 811);
    ticks(*cat, 30);
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
}

TEST_F(CatOnWindows, ALostFloorDropsTheCatQuietly) {
    auto cat = spawn({700, 0});
    sim.facts.screens = {{{0, 0, 1440, 900}, {0, 60, 1440, 815}, 2}};
    world->rebuildScreens();
    cat->pos = {700, 0};
    tick(*cat);
    EXPECT_EQ(cat->motion, CatActor::Motion::grounded);  // a floor that rose lifts the cat
    EXPECT_EQ(cat->pos.y, 60);

    sim.facts.screens = {{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}};
    world->rebuildScreens();
    tick(*cat);
    EXPECT_EQ(cat->motion, CatActor::Motion::airborne);
    EXPECT_TRUE(cat->fellOff);
    EXPECT_FALSE(cat->exprOverride);
}

} // namespace
