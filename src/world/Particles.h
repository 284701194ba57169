#pragma once

#include <string_view>
#include <vector>

#include "world/Particle.h"
#include "world/Sprite.h"

// Sleep symbols, crumbs, bubbles, hearts, dust and sparkles around the cat and the items,
// stepped ballistically every tick and drawn at z 40. Random draws come from the system
// generator. Emitters stop adding at the budget rather than replacing old particles, and emit
// nothing when the glyph cannot be drawn.
class Particles {
public:
    static constexpr int defaultBudget = 220;
    static constexpr int reducedMotionBudget = 40;
    static constexpr double z = 40;

    // In birth order. Behaviours may append their own particles; they are stepped and drawn
    // like the rest.
    std::vector<Particle> list;
    int budget = defaultBudget;

    void zzz(Point at);
    void crumbs(Point at, std::string_view glyph, int count);
    void bubbles(Point at, int count);
    void hearts(Point at, int count);
    void dust(Point at, int count);
    void sparkles(Point at, int count);

    // Ages, accelerates, damps, moves and spins every particle by dt seconds; removes those
    // whose life is over.
    void update(double dt);

    // One sprite per particle, shrinking or growing from size to endSize over its life and
    // fading out over its last 1/2.2.
    void appendSprites(std::vector<Sprite>& out) const;
};
