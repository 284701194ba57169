/*
 * Builds a cat's fixed traits from a generator seeded with the DNA seed plus 91, so one seed gives
 * one temperament.
 */
#include "model/Temperament.h"

#include "model/Draw.h"
#include "model/SeededRNG.h"

Temperament::Temperament(std::uint32_t seed) {
    // Widen before adding: seed 4294967295 must give state 4294967386.
    SeededRNG g(std::uint64_t(seed) + 91);
    // The draw order decides which value each trait gets, so reordering these lines changes every
    // cat.
    affection = Draw::closed(g, 0.15, 1.0);
    liveliness = Draw::closed(g, 0.15, 1.0);
    inquisitiveness = Draw::closed(g, 0.15, 1.0);
    chattiness = Draw::closed(g, 0.15, 1.0);
    napsUpHigh = Draw::boolean(g);
    likesMusic = Draw::boolean(g);
}
