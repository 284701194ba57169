/*
 * Six constant emitter rows become particles. emit draws each particle's values from the system
 * generator, places it at `at` plus the offset with a velocity along the drawn angle, and shares
 * one glyph image across the batch. update then applies gravity, drag and movement every tick, and
 * appendSprites turns each survivor's remaining share of its life into size and opacity. Angles
 * are radians from +x with y up, so ranges inside 0…π throw upwards, and negative gravity makes
 * zzz, bubbles and hearts rise while crumbs fall.
 */
#include "world/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "world/Glyphs.h"
#include "world/Keys.h"

namespace {

struct Range {
    double lo = 0;
    double hi = 0;
};

// One kind of particle. Draws happen in the order of the fields; absent ranges draw nothing.
struct Emitter {
    Range angle;
    Range speed;
    Range life;
    std::optional<Range> offset;  // drawn for x, then y
    double size = 0;
    double endSize = 0;
    double gravity = 0;
    std::optional<Range> spin;
    double drag = 0;
};

constexpr Range rotation{-0.3, 0.3};
// Glyphs are rendered at this size and scaled to each particle's size when drawn.
constexpr double glyphPoints = 64;

constexpr Emitter zzzRow{{1.0, 1.6}, {14, 30}, {1.6, 2.2}, std::nullopt, 20, 28, -6, std::nullopt, 0};
constexpr Emitter crumbsRow{{0.5, 2.6}, {60, 180}, {0.4, 0.7}, std::nullopt, 11, 4, 720, Range{-8, 8}, 0};
constexpr Emitter bubblesRow{{0.8, 2.3}, {20, 70}, {0.7, 1.3}, Range{-26, 26}, 20, 12, -60, std::nullopt, 0};
constexpr Emitter heartsRow{{0.5, 2.6}, {30, 90}, {0.8, 1.4}, Range{-12, 12}, 20, 12, -30, std::nullopt, 0};
constexpr Emitter dustRow{{0, std::numbers::pi}, {20, 80}, {0.3, 0.6}, Range{-8, 8}, 18, 6, 0, std::nullopt, 2};
constexpr Emitter sparklesRow{{0, 2 * std::numbers::pi}, {50, 190}, {0.5, 1.1}, Range{-8, 8}, 22, 13.2, 0, Range{-3, 3}, 1.2};

double uniform(Range r) { return Draw::closed(systemRandom(), r.lo, r.hi); }

void emit(std::vector<Particle>& list, int budget, const Emitter& row, Point at, std::string_view glyph, int count) {
    if (count <= 0) return;
    const ImageRef image = Glyphs::emoji(glyph, glyphPoints);
    // Without an image there are no particles and no random draws.
    if (!image) return;
    for (int i = 0; i < count; ++i) {
        // Once the list reaches the budget, the remaining iterations add nothing and draw no
        // random numbers.
        if (std::ssize(list) >= budget) continue;
        const double a = uniform(row.angle);
        const double v = uniform(row.speed);
        const double life = uniform(row.life);
        double ox = 0, oy = 0;
        if (row.offset) {
            ox = uniform(*row.offset);
            oy = uniform(*row.offset);
        }
        const double turn = uniform(rotation);
        const double spin = row.spin ? uniform(*row.spin) : 0;

        Particle p;
        p.key = Keys::next();
        p.image = image;
        p.pos = {at.x + ox, at.y + oy};
        p.vel = {v * std::cos(a), v * std::sin(a)};
        p.life = life;
        p.maxLife = life;
        p.size = row.size;
        p.endSize = row.endSize;
        p.gravity = row.gravity;
        p.rotation = turn;
        p.spin = spin;
        p.drag = row.drag;
        list.push_back(std::move(p));
    }
}

}  // namespace

void Particles::zzz(Point at) { emit(list, budget, zzzRow, at, "\U0001F4A4", 1); }

void Particles::crumbs(Point at, std::string_view glyph, int count) { emit(list, budget, crumbsRow, at, glyph, count); }

void Particles::bubbles(Point at, int count) { emit(list, budget, bubblesRow, at, "\U0001FAE7", count); }

void Particles::hearts(Point at, int count) { emit(list, budget, heartsRow, at, "\U0001F496", count); }

void Particles::dust(Point at, int count) { emit(list, budget, dustRow, at, "\U0001F4A8", count); }

void Particles::sparkles(Point at, int count) { emit(list, budget, sparklesRow, at, "\u2728", count); }

void Particles::update(double dt) {
    for (Particle& p : list) {
        p.life -= dt;
        // Crumbs, with gravity 720, lose 12 points/s of upward speed in each 1/60 s tick.
        p.vel.dy -= p.gravity * dt;
        // The factor stays at or above 0, so a long dt stops a particle instead of reversing it;
        // sparkles at dt 1/60 keep 1 − 1.2/60 = 0.98 of their speed.
        if (p.drag > 0) p.vel = p.vel * std::max(0.0, 1 - p.drag * dt);
        p.pos = p.pos + p.vel * dt;
        p.rotation += p.spin * dt;
    }
    // erase_if keeps the survivors in birth order.
    std::erase_if(list, [](const Particle& p) { return p.life <= 0; });
}

void Particles::appendSprites(std::vector<Sprite>& out) const {
    out.reserve(out.size() + list.size());
    for (const Particle& p : list) {
        // Particles appended by behaviours may carry no maxLife; they draw as at death.
        const double f = p.maxLife > 0 ? std::max(0.0, p.life / p.maxLife) : 0.0;
        // Hearts, 20 shrinking to 12, at half life: f 0.5 gives a side of 12 + 8 × 0.5 = 16 and
        // opacity min(1, 1.1) = 1; at f 0.25 opacity drops to 0.55.
        const double s = p.endSize + (p.size - p.endSize) * f;
        out.push_back(Sprite{p.key, p.image, Rect{p.pos.x - s / 2, p.pos.y - s / 2, s, s}, p.rotation,
                             static_cast<float>(std::min(1.0, 2.2 * f)), z, p.target});
    }
}
