#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Cat.h"
#include "model/Expression.h"
#include "model/Uuid.h"
#include "platform/Geometry.h"
#include "world/Sprite.h"
#include "world/SurfaceRef.h"

class Behavior;
class World;
class WorldItem;

// The cat on the desktop during one visit. This is a stand-in that stands where it is put and
// shows an emoji cat; it already has the fields, keys and queries that the rest of the world
// reads, so the animated cat can take its place without changing its callers.
class CatActor {
public:
    enum class Motion { grounded, airborne, held, clinging };

    // Base size in points of each life stage before the DNA's size factor and the pet scale.
    static double baseSize(LifeStage stage);

    CatActor(const Uuid& id, World& world, Point at);

    Uuid id;                       // of the Cat record this actor shows
    World& world;                  // non-owning
    Point pos;                     // ground point
    Vec vel;
    Motion motion = Motion::grounded;
    SurfaceRef surface = SurfaceRef::ground();
    std::shared_ptr<Behavior> behavior;               // the running behaviour; none here
    std::map<std::string, double> cooldowns;          // not-before times on `time`
    double time = 0;                                  // the actor's own clock
    std::shared_ptr<WorldItem> carrying;
    double tolerance = 0;
    double facing = 1;                                // +1 right, -1 left
    double leanTarget = 0;
    std::optional<Expression> exprOverride;
    double exprUntil = 0;
    bool fellOff = false;
    float pettedEase = 0;
    std::int64_t petKey;
    std::int64_t carryKey;
    std::int64_t collarKey;
    std::int64_t charmKey;

    // The game state's cat, or a stand-in teen with the default DNA when there is none.
    Cat cat() const;
    // Points: the life stage's base size x the DNA's size factor x the pet scale, read from the
    // store each time so that a change shows at once.
    double size() const;
    // The top of the head; without a solved skeleton, 0.8 sizes above the ground point.
    Point head() const;
    // The body for clicks, drops, strokes and the mouse gate.
    Rect hitRect() const;

    void update(double dt);
    void run(std::shared_ptr<Behavior> behavior);
    void stopBehavior();
    // The emoji cat at 64 pt, one size square, standing on the ground point.
    void appendSprites(std::vector<Sprite>& out) const;

    static constexpr double topHeight = 0.8;  // head top above the ground point, body units
    static constexpr double z = 20;
};
