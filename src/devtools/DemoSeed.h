#pragma once

#include <optional>

class GameStore;

namespace DemoSeed {

// --demo: turns the sound off and, when a trust is given and the save has no cat yet, puts in
// the same teen cat every time with that trust, exactly as given. Run after the store has
// loaded and before the world starts.
void seed(GameStore& store, std::optional<double> trust);

}  // namespace DemoSeed
