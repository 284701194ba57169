/*
 * Decides on each step whether chasing an item has stalled, and releases the item when it has.
 */
#include "behaviour/Pursuit.h"

#include "behaviour/CatActor.h"
#include "world/World.h"
#include "world/WorldItem.h"

bool Pursuit::stalled(const CatActor& cat, WorldItem& item, double dt) {
    const double d = distance(item.pos, cat.pos);
    // The item moved more than 4 points, so progress is measured afresh from here.
    if (distance(item.pos, lastSeen) > 4) {
        lastSeen = item.pos;
        nearest = d;
        idle = 0;
        return false;
    }
    // The cat counts as getting closer only when it beats its best distance by more than 4 points.
    if (d < nearest - 4) {
        nearest = d;
        idle = 0;
        return false;
    }
    idle += dt;
    if (idle <= 6) return false;
    letGo(item, cat.world->time);  // the interruptions read world time, not the cat's
    return true;
}

void Pursuit::letGo(WorldItem& item, double worldTime) {
    item.claimedBy.reset();
    item.ignoredUntil = worldTime + 20;
}
