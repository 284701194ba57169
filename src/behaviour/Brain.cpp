#include "behaviour/Brain.h"

#include "behaviour/CatActor.h"
#include "world/World.h"

void Brain::choose(CatActor&) {}

void Brain::checkInterrupts(CatActor&) {}

void Brain::nap(CatActor&, double) {}
