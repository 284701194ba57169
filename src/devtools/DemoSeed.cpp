/*
 * Seeds a demo run in one store mutation. The sound is always turned off; a stray teen cat is
 * added only when the save has no cat and a trust was given.
 */
#include "devtools/DemoSeed.h"

#include "model/Cat.h"
#include "model/DNA.h"
#include "model/GameStore.h"
#include "model/SeededRNG.h"
#include "model/Uuid.h"

void DemoSeed::seed(GameStore& store, std::optional<double> trust) {
    store.mutate([&](GameState& state) {
        state.settings.soundOn = false;
        if (state.cat || !trust) return;
        // A fixed seed makes the stray's DNA the same on every demo run, though the id is still
        // random.
        SeededRNG rng(2026);
        Cat cat;
        cat.id = Uuid::random();
        cat.dna = DNA::stray(rng);
        cat.stage = LifeStage::teen;
        cat.trust = *trust;
        cat.metOn = GameStore::systemNow();
        state.cat = cat;
    });
}
