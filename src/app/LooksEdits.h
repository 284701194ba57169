#pragma once

#include "model/CatCoats.h"
#include "model/Collar.h"
#include "model/GameState.h"
#include "model/LifeStage.h"
#include "model/RGB.h"

// The looks page's edits of the saved cat, each one change of the state that does nothing
// without a cat. The first change of coat, eyes or fur keeps the looks the cat arrived with,
// which only putBack() gives back and forgets; age and collar are not part of them.
namespace LooksEdits {

// Keeps the coat (or none) and species of the moment, unless looks are already kept.
void holdArrivalLooks(Cat& cat);

// The entry's coat exactly as catalogued, and its id as the species.
void chooseCoat(GameState& state, const CatCoats::Named& entry);
// Without a coat these change nothing and keep nothing.
void setEye(GameState& state, const RGB& eye);
void setFur(GameState& state, double furLength);

void setStage(GameState& state, LifeStage stage);
// A collar of that colour with the charm worn, or the bell on a cat without one.
void setCollarColor(GameState& state, const RGB& color);
// Takes the collar off; its charm goes with it.
void removeCollar(GameState& state);
// Only on a collar the cat wears.
void setCharm(GameState& state, Collar::Charm charm);

// The kept coat (also none) and species back, and nothing kept any more.
void putBack(GameState& state);

}  // namespace LooksEdits
