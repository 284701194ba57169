#include "behaviour/Brain.h"

#include "behaviour/CatActor.h"
#include "world/World.h"

// The choice of what to do next is in BrainChoose.cpp.

void Brain::checkInterrupts(CatActor&) {}

void Brain::nap(CatActor&, double) {}
