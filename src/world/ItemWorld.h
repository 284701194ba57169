#pragma once

#include <vector>

#include "platform/DesktopFacts.h"
#include "platform/Geometry.h"
#include "world/Platform.h"

class Particles;

// What a loose item needs of the world while it moves: the screens, the walkable window tops,
// the outer bounds, the rule that keeps things on screen, and the particles it may emit. The
// world implements it; tests hand the item physics a fake.
class ItemWorld {
public:
    // Screens at the last rebuild, primary first.
    virtual const std::vector<platform::ScreenInfo>& itemScreens() const = 0;
    // The tracker's window-top spans.
    virtual const std::vector<Platform>& itemPlatforms() const = 0;
    // The union of the usable screen areas.
    virtual Rect itemBounds() const = 0;
    // pos moved, if need be, so that a round thing of the radius stays on the screens.
    virtual Point confined(Point pos, double radius) const = 0;
    virtual Particles& itemParticles() = 0;

protected:
    ~ItemWorld() = default;
};
