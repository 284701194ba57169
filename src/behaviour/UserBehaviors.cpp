#include "behaviour/UserBehaviors.h"

#include <cmath>
#include <numbers>

#include "behaviour/CatActor.h"
#include "model/Draw.h"
#include "model/SystemRandom.h"
#include "world/Glyphs.h"
#include "world/Keys.h"
#include "world/World.h"

namespace {

// U+1F4AB DIZZY SYMBOL
constexpr const char* dizzyStar = "\xF0\x9F\x92\xAB";

double uniform(double lo, double hi) { return Draw::closed(systemRandom(), lo, hi); }

} // namespace

std::optional<Expression> VisitCursorB::expression() const {
    if (arrived) return Expression::love;
    return std::nullopt;
}

std::optional<CatClip> VisitCursorB::catClip() const {
    if (arrived) return CatClip::attentive;
    return std::nullopt;
}

std::optional<Expression> BidB::expression() const {
    if (answered) return Expression::love;
    if (arrived && rung > 1) return Expression::focus;
    return std::nullopt;
}

std::optional<CatClip> BidB::catClip() const {
    if (!arrived) return std::nullopt;
    if (rung > 1 && stay > 2.2) return CatClip::bat;
    return CatClip::attentive;
}

bool DizzyB::step(CatActor& cat, double dt) {
    cat.leanTarget = 0.14 * std::sin(6 * elapsed);

    starTimer -= dt;
    if (starTimer <= 0) {
        starTimer = starEvery;
        Particles& particles = cat.world->particles;
        ImageRef image;
        if (std::ssize(particles.list) < particles.budget) image = Glyphs::emoji(dizzyStar, 64);
        if (image) {
            const Point head = cat.head();
            const double a = 7 * elapsed;
            const double speed = uniform(0, 8);
            const double heading = uniform(0, 2 * std::numbers::pi);
            const double life = uniform(0.4, 0.5);
            Particle star;
            star.key = Keys::next();
            star.image = std::move(image);
            star.pos = {head.x + 0.32 * cat.size() * std::cos(a), head.y + 4 + 7 * std::sin(a)};
            star.vel = {speed * std::cos(heading), speed * std::sin(heading)};
            star.life = life;
            star.maxLife = life;
            star.size = 16;
            star.endSize = 8;
            star.gravity = 0;
            star.rotation = uniform(-0.3, 0.3);
            star.spin = 0;
            star.drag = 0;
            star.target = SpriteTarget::front;
            particles.list.push_back(std::move(star));
        }
    }
    return elapsed > seconds;
}
