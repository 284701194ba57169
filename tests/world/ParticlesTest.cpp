/*
 * These tests check Particles, which emits particles into list up to a budget, steps them in
 * update and turns them into Sprites in appendSprites. Hand-built particles check the motion and
 * the fade and size over a life. Emitters are run with a scoped, fixed generator, and the expected
 * fields are rebuilt by replaying the same draws on a copy of that generator. The final generator
 * state must equal the copy, which proves the draw order and that no other draws happen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "support/OffscreenGui.h"
#include "world/Particles.h"

namespace {

// The particle has no velocity, gravity, drag or spin. Its side shrinks from 20 to 12 over its
// life, and its key is 7, so the sprite's key can be traced.
Particle still(double life) {
    Particle p;
    p.key = 7;
    p.life = life;
    p.maxLife = life;
    p.size = 20;
    p.endSize = 12;
    return p;
}

TEST(Particles, EmittersStopAtTheBudget) {
    Particles particles;
    particles.list.assign(219, still(1));
    // 219 plus six hearts stops at 220. The emitter adds only until the budget is full and drops
    // the rest, so the sparkles add nothing.
    particles.hearts({100, 100}, 6);
    EXPECT_EQ(particles.list.size(), 220u);
    particles.sparkles({100, 100}, 3);
    EXPECT_EQ(particles.list.size(), 220u);

    particles.budget = Particles::reducedMotionBudget;
    particles.list.clear();
    particles.dust({0, 0}, 100);
    EXPECT_EQ(particles.list.size(), 40u);
}

TEST(Particles, NothingToEmitEmitsNothing) {
    Particles particles;
    const SeededRNG before = systemRandom();
    // Counts of zero or below return before any draw, so the shared generator is left untouched.
    particles.hearts({0, 0}, 0);
    particles.bubbles({0, 0}, -3);
    EXPECT_TRUE(particles.list.empty());
    EXPECT_EQ(systemRandom(), before) << "no draws";
    particles.crumbs({0, 0}, "\U0001F41F", 2);
    EXPECT_EQ(particles.list.size(), 2u);
}

// Life 0.5: full until 0.227 s remain, then a linear fade; the side runs from size to endSize.
TEST(Particles, OneParticlesLife) {
    struct Row {
        double left;
        float opacity;
        double side;
    };
    // The side is 12 + 8 × left / 0.5, so left 0.3 gives 16.8. The opacity is min(1, 2.2 × left /
    // 0.5), so left 0.2 gives 0.88 and left 0.1 gives 0.44.
    const Row rows[] = {
        {0.5, 1.0f, 20}, {0.3, 1.0f, 16.8}, {0.23, 1.0f, 15.68}, {0.2, 0.88f, 15.2}, {0.1, 0.44f, 13.6}, {0.0001, 0.00044f, 12.0016},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        Particles particles;
        particles.list.push_back(still(0.5));
        particles.list.back().pos = {100, 50};
        particles.update(0.5 - row.left);
        ASSERT_EQ(particles.list.size(), 1u);
        std::vector<Sprite> sprites;
        particles.appendSprites(sprites);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_NEAR(sprites[0].opacity, row.opacity, 1e-5);
        EXPECT_NEAR(sprites[0].frame.w, row.side, 1e-9);
        EXPECT_NEAR(sprites[0].frame.h, row.side, 1e-9);
        EXPECT_NEAR(sprites[0].frame.midX(), 100, 1e-9);
        EXPECT_NEAR(sprites[0].frame.midY(), 50, 1e-9);
        EXPECT_EQ(sprites[0].z, 40);
        EXPECT_EQ(sprites[0].key, 7);
    }
    Particles particles;
    particles.list.push_back(still(0.5));
    particles.update(0.5);
    EXPECT_TRUE(particles.list.empty()) << "removed at life 0";
}

// With maxLife 0, the particle draws as at the end of its life, with opacity 0 and side endSize,
// rather than dividing by zero.
TEST(Particles, AParticleWithoutMaxLifeDrawsAsAtDeath) {
    Particles particles;
    Particle odd = still(1);
    odd.maxLife = 0;
    particles.list.push_back(odd);
    std::vector<Sprite> sprites;
    particles.appendSprites(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].opacity, 0.0f);
    EXPECT_EQ(sprites[0].frame.w, 12);
}

TEST(Particles, StepMovesSpinsAndDamps) {
    Particles particles;
    Particle p = still(2);
    p.vel = {10, 20};
    p.gravity = 100;
    p.drag = 2;
    p.spin = 3;
    particles.list.push_back(p);
    particles.update(0.1);
    const Particle& q = particles.list.at(0);
    // Gravity first, then drag, then the move with the new velocity.
    EXPECT_DOUBLE_EQ(q.vel.dx, 10 * 0.8);
    // Gravity 100 × 0.1 takes 10 off dy, and drag 2 × 0.1 scales both velocity parts by 0.8. The
    // move then uses (8, 8) × 0.1 = 0.8.
    EXPECT_DOUBLE_EQ(q.vel.dy, (20 - 10) * 0.8);
    EXPECT_DOUBLE_EQ(q.pos.x, 0.8);
    EXPECT_DOUBLE_EQ(q.pos.y, 0.8);
    EXPECT_DOUBLE_EQ(q.rotation, 0.3);
    EXPECT_DOUBLE_EQ(q.life, 1.9);
}

TEST(Particles, SleepSymbolsRiseAndCrumbsFall) {
    Particles particles;
    particles.zzz({0, 0});
    particles.crumbs({0, 0}, "\U0001F36A", 1);
    ASSERT_EQ(particles.list.size(), 2u);
    // Twelve steps of 1/30 s make 0.4 s. zzz's negative gravity pushes it up in y-up space, while
    // crumbs' gravity of 720 has turned its dy negative.
    for (int i = 0; i < 12; ++i) particles.update(1.0 / 30);
    EXPECT_GT(particles.list[0].pos.y, 0);
    EXPECT_GT(particles.list[0].vel.dy, 0);
    EXPECT_LT(particles.list[1].vel.dy, 0);
}

// Every field of an emitted particle, from the draws a copy of the generator makes in the
// emitters' order: angle, speed, life, x and y offsets (where there are any), rotation and
// spin (where there is one).
struct Expected {
    const char* name;
    std::function<void(Particles&, Point)> make;
    // Each pair is the closed range passed to Draw::closed. offset and spin are half-widths of a
    // symmetric range, and their absence means no draw for that field.
    double angle[2], speed[2], life[2];
    std::optional<double> offset;
    double size, endSize, gravity;
    std::optional<double> spin;
    double drag;
};

TEST(Particles, EachEmitterDrawsItsFieldsInOrder) {
    const double pi = std::numbers::pi;
    const Expected table[] = {
        {"zzz", [](Particles& p, Point at) { p.zzz(at); }, {1.0, 1.6}, {14, 30}, {1.6, 2.2}, std::nullopt, 20, 28, -6, std::nullopt, 0},
        {"crumbs", [](Particles& p, Point at) { p.crumbs(at, "\U0001F41F", 1); }, {0.5, 2.6}, {60, 180}, {0.4, 0.7}, std::nullopt, 11, 4, 720, 8, 0},
        {"bubbles", [](Particles& p, Point at) { p.bubbles(at, 1); }, {0.8, 2.3}, {20, 70}, {0.7, 1.3}, 26, 20, 12, -60, std::nullopt, 0},
        {"hearts", [](Particles& p, Point at) { p.hearts(at, 1); }, {0.5, 2.6}, {30, 90}, {0.8, 1.4}, 12, 20, 12, -30, std::nullopt, 0},
        {"dust", [](Particles& p, Point at) { p.dust(at, 1); }, {0, pi}, {20, 80}, {0.3, 0.6}, 8, 18, 6, 0, std::nullopt, 2},
        {"sparkles", [](Particles& p, Point at) { p.sparkles(at, 1); }, {0, 2 * pi}, {50, 190}, {0.5, 1.1}, 8, 22, 13.2, 0, 3, 1.2},
    };
    const Point at{300, 400};
    for (const Expected& row : table) {
        SCOPED_TRACE(row.name);
        Particles particles;
        // Make the glyph first, so the scoped generator sees only the emitter's draws.
        row.make(particles, at);
        particles.list.clear();

        // The seed differs per row by name length, and the override holds only for this loop pass.
        // copy replays the same draws independently of the emitter.
        SystemRandomOverride fixed(0x5EED0000 + std::string(row.name).size());
        SeededRNG copy = systemRandom();
        row.make(particles, at);
        ASSERT_EQ(particles.list.size(), 1u);
        const Particle& p = particles.list[0];

        const double a = Draw::closed(copy, row.angle[0], row.angle[1]);
        const double v = Draw::closed(copy, row.speed[0], row.speed[1]);
        const double life = Draw::closed(copy, row.life[0], row.life[1]);
        double ox = 0, oy = 0;
        if (row.offset) {
            ox = Draw::closed(copy, -*row.offset, *row.offset);
            oy = Draw::closed(copy, -*row.offset, *row.offset);
        }
        const double rotation = Draw::closed(copy, -0.3, 0.3);
        const double spin = row.spin ? Draw::closed(copy, -*row.spin, *row.spin) : 0;
        // Equal generator states mean the emitter made exactly the replayed draws, in this order.
        EXPECT_EQ(systemRandom(), copy) << "no other draws";

        EXPECT_GT(p.key, 0);
        ASSERT_TRUE(p.image);
        EXPECT_DOUBLE_EQ(p.pos.x, at.x + ox);
        EXPECT_DOUBLE_EQ(p.pos.y, at.y + oy);
        // The velocity is the polar pair (speed, angle) turned into components.
        EXPECT_DOUBLE_EQ(p.vel.dx, v * std::cos(a));
        EXPECT_DOUBLE_EQ(p.vel.dy, v * std::sin(a));
        EXPECT_EQ(p.life, life);
        EXPECT_EQ(p.maxLife, life);
        EXPECT_EQ(p.size, row.size);
        EXPECT_EQ(p.endSize, row.endSize);
        EXPECT_EQ(p.gravity, row.gravity);
        EXPECT_EQ(p.rotation, rotation);
        EXPECT_EQ(p.spin, spin);
        EXPECT_EQ(p.drag, row.drag);
        EXPECT_EQ(p.target, SpriteTarget::front);
    }
}

// Each emitted particle gets a fresh, increasing key. Particles from one emitter share a single
// image object.
TEST(Particles, KeysAreFreshAndImagesShared) {
    Particles particles;
    particles.hearts({0, 0}, 3);
    ASSERT_EQ(particles.list.size(), 3u);
    EXPECT_LT(particles.list[0].key, particles.list[1].key);
    EXPECT_LT(particles.list[1].key, particles.list[2].key);
    EXPECT_EQ(particles.list[0].image, particles.list[2].image);
}

}  // namespace
