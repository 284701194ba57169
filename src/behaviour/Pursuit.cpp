#include "behaviour/Pursuit.h"

#include <cmath>

#include "behaviour/CatActor.h"
#include "world/World.h"
#include "world/WorldItem.h"

bool Pursuit::stalled(const CatActor& cat, WorldItem& item, double dt) {
    const double d = std::hypot(item.pos.x - cat.pos.x, item.pos.y - cat.pos.y);
    if (std::hypot(item.pos.x - lastSeen.x, item.pos.y - lastSeen.y) > 4) {
        lastSeen = item.pos;
        nearest = d;
        idle = 0;
        return false;
    }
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
