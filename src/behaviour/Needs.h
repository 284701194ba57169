#pragma once

#include "model/Mind.h"

class GameStore;

// The one way the behaviours, the brain and the world's trust events change a need: only
// when the game state has a cat (its mind, or the default one when it has none), the need
// kept within 0 to 1, written back to the store's state and not saved.
namespace Needs {

void change(GameStore& store, double Mind::*need, double amount);

} // namespace Needs
