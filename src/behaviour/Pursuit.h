#pragma once

#include <limits>

#include "platform/Geometry.h"

class CatActor;
class WorldItem;

// Notices that chasing an item has stalled: the item has stopped moving and the cat has come
// no closer for 6 s. The item is then let go and ignored for 20 s of world time.
struct Pursuit {
    double nearest = std::numeric_limits<double>::max();  // points; closest reached so far
    double idle = 0;                                       // seconds without progress
    Point lastSeen;                                        // where the item last moved to

    // True once the chase has stalled (the item's claim is then cleared).
    bool stalled(const CatActor& cat, WorldItem& item, double dt);

    // Gives up on an item: clears its claim, and the interruptions leave it alone for 20 s of
    // world time.
    static void letGo(WorldItem& item, double worldTime);
};
