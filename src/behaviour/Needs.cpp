/*
 * Adds an amount to one need of the cat's mind through the store.
 */
#include "behaviour/Needs.h"

#include "model/Clamp01.h"
#include "model/GameStore.h"

void Needs::change(GameStore& store, double Mind::*need, double amount) {
    if (!store.state().cat) return;
    store.mutate([need, amount](GameState& s) {
        Mind mind = s.cat->mind.value_or(Mind());
        // For example, 0.9 plus 0.3 stores 1.
        mind.*need = clamp01(mind.*need + amount);
        s.cat->mind = mind;
    });
}
