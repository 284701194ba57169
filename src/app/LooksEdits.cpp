/*
 * Each edit checks for a cat, and for a coat where it changes one, before touching anything, so a
 * refused edit keeps no arrival looks. A set straySpecies marks the looks as kept. putBack()
 * restores and clears both kept fields, after which the next coat, eye or fur edit keeps the looks
 * of that moment.
 */
#include "app/LooksEdits.h"

namespace LooksEdits {

void holdArrivalLooks(Cat& cat) {
    if (cat.straySpecies) return;
    cat.strayCoat = cat.dna.coat;
    cat.straySpecies = cat.dna.speciesID;
}

void chooseCoat(GameState& state, const CatCoats::Named& entry) {
    if (!state.cat) return;
    holdArrivalLooks(*state.cat);
    state.cat->dna.coat = entry.coat;
    state.cat->dna.speciesID = entry.id;
}

void setEye(GameState& state, const RGB& eye) {
    if (!state.cat || !state.cat->dna.coat) return;
    holdArrivalLooks(*state.cat);
    state.cat->dna.coat->eye = eye;
}

void setFur(GameState& state, double furLength) {
    if (!state.cat || !state.cat->dna.coat) return;
    holdArrivalLooks(*state.cat);
    state.cat->dna.coat->furLength = furLength;
}

void setStage(GameState& state, LifeStage stage) {
    if (state.cat) state.cat->stage = stage;
}

void setCollarColor(GameState& state, const RGB& color) {
    if (!state.cat) return;
    // A new colour keeps the charm already worn; only a cat without a collar gets the bell.
    const Collar::Charm charm = state.cat->collar ? state.cat->collar->charm : Collar::Charm::bell;
    state.cat->collar = Collar{color, charm};
}

void removeCollar(GameState& state) {
    if (state.cat) state.cat->collar.reset();
}

void setCharm(GameState& state, Collar::Charm charm) {
    if (state.cat && state.cat->collar) state.cat->collar->charm = charm;
}

void putBack(GameState& state) {
    if (!state.cat || !state.cat->straySpecies) return;
    Cat& cat = *state.cat;
    cat.dna.coat = cat.strayCoat;
    cat.dna.speciesID = *cat.straySpecies;
    cat.strayCoat.reset();
    cat.straySpecies.reset();
}

}  // namespace LooksEdits
