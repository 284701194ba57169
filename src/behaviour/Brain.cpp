#include "behaviour/Brain.h"

#include "behaviour/CatActor.h"
#include "world/World.h"

// The choice of what to do next is in BrainChoose.cpp.

// The interruptions and the nap are in BrainInterrupts.cpp.
