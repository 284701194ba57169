#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/Behavior.h"
#include "model/Cat.h"
#include "model/Expression.h"
#include "model/Mood.h"
#include "model/Uuid.h"
#include "motion/CatAnimator.h"
#include "motion/CatSkeleton.h"
#include "motion/Motion.h"
#include "platform/Geometry.h"
#include "platform/ImageRef.h"
#include "render/gpu/CatRenderSlot.h"
#include "world/Platform.h"
#include "world/Sprite.h"
#include "world/SurfaceRef.h"

class QByteArray;
class World;
class WorldItem;

// The cat on the desktop during one visit: where it is and what holds it up, the behaviour it
// runs and the ones it plans, its own clock and cooldowns, what it carries, and its animator.
// The world makes one when the cat arrives and drops it when the cat leaves.
//
// Units: global points with y up, points per second, seconds of the actor's own clock `time`
// unless a name says otherwise (world time is `World::time`, media time the desktop's monotonic
// clock). `pos` is the ground point under the middle of the body.
//
// Lifetimes: the world holds the actor, the actor holds its behaviours, and a behaviour may
// replace itself or end the visit from inside its own step. Whoever calls into an object that
// such a call may release keeps a local strong reference for the length of the call.
class CatActor {
public:
    using Motion = ::Motion;  // grounded, airborne, held, clinging: the animator's own enumeration

    enum class WalkResult { ok, blocked, ledge };

    struct PendingJump {
        Point target;
        double timer = 0;  // seconds of crouch left
    };

    // Base size in points of each life stage before the DNA's size factor and the pet scale.
    static double baseSize(LifeStage stage);
    // How far above itself the cat can jump, by life stage, whatever its size.
    static double jumpReach(LifeStage stage);

    // A new cat standing at `at` and facing `facing` (+1 right, -1 left), its animator snapped
    // to standing that way with no turn to make.
    CatActor(const Uuid& id, World& world, Point at, double facing = 1);
    ~CatActor();
    CatActor(const CatActor&) = delete;
    CatActor& operator=(const CatActor&) = delete;

    Uuid id;                                   // of the Cat record this actor shows
    World* world;                              // non-owning: the world outlives its actor
    Point pos;                                 // ground point
    Vec vel;                                   // while airborne
    Motion motion = Motion::grounded;
    SurfaceRef surface = SurfaceRef::ground(); // while grounded
    std::optional<Rect> lastSurfaceFrame;      // of the ridden window at the last live look
    double lastLiveCheck = 0;                  // media time of that look
    double rideTime = 0;                       // at most 3
    double rideReversals = 0;                  // recent sharp changes of direction
    double rideDir = 0;                        // +1, -1, or 0 before the first move of a ride
    bool rideCounted = false;                  // the journal has heard of this ride
    bool isRiding = false;
    std::shared_ptr<Behavior> behavior;        // the running behaviour
    std::map<std::string, double, std::less<>> cooldowns;  // not-before times on `time`
    double time;                               // the actor's clock
    std::shared_ptr<WorldItem> carrying;       // in the mouth
    double tolerance = 0;                      // patience for handling, kept by the world
    double facing = 1;                         // +1 right, -1 left
    double leanTarget = 0;                     // sideways lean; 0 whenever a behaviour ends
    std::optional<Expression> exprOverride;
    double exprUntil = 0;
    std::optional<PendingJump> pendingJump;
    bool moved = false;                        // moved, or was told to, this tick
    double catPace = 0;                        // eased walking speed, points a second
    CatAnimator anim;
    std::optional<CatSkeleton> skeleton;       // the last solved one
    float groundSpeed = 0;                     // body units a second, measured and smoothed
    double lastX;                              // x at the previous speed measurement
    bool fellOff = false;                      // airborne by falling rather than leaping
    double catCanvas = 0;                      // points on a side of the render canvas
    CatRenderSlot catSlot;
    std::uint64_t catSlotSeen = 0;
    Point catFrameOrigin;
    double catFrameSize = 0;
    float mouseQuietTime = 0;
    float pettedEase = 0;
    std::int64_t petKey;
    std::int64_t carryKey;
    std::int64_t collarKey;
    std::int64_t charmKey;
    ImageRef image;
    double lastRender = -10;
    double topHeight = 0.8;                    // head top above the ground point, body units
    std::deque<std::shared_ptr<Behavior>> plan;

    // One tick: the clock, the ground speed, the behaviour (or the brain's choice), a pending
    // jump, the physics and a carried item pinned to the mouth.
    void update(double dt);

    // Ends the running behaviour, installs `next` and begins it.
    void run(std::shared_ptr<Behavior> next);
    // Ends and clears the running behaviour; the lean goes back to 0.
    void stopBehavior();

    // The game state's cat, or a stand-in teen with the default DNA when there is none. A
    // reference into the store: never keep it across a call that changes the store.
    const Cat& cat() const;
    // Points: the life stage's base size x the DNA's size factor x the pet scale, read from
    // the store each time so that a change shows at once.
    double size() const;

    // The build of the cat's life stage, its girth times the DNA's chubbiness.
    static CatBuild buildOf(const Cat& cat);
    // The screen point of a point of the solved skeleton (body units): depth shifts it down.
    Point screenPoint(const glm::vec3& p) const;

    // Screen points of the body; without a solved skeleton, estimates from `topHeight`.
    Point head() const;
    Point mouthPoint() const;
    Point center() const;
    Rect hitRect() const;
    // Where the ground point hangs relative to the pointer while the cat dangles by its scruff.
    Vec scruffOffset(double facing) const;

    // Motion commands for behaviours. Speeds are for an adult of 108 pt and scale with size.
    WalkResult walk(double direction, double speed, double dt, bool stepOffLedge);
    void jump(Point target);
    bool approach(Point target, double speed, double dt, double reach);
    double paceTowardsEdge(double want, double dt);
    // Full speed from 0.7 body sizes away, down to 40 % at the target.
    double easedSpeed(double speed, double distance) const;
    // Drops into the air at `velocity`, falling rather than leaping; `surface` is left as it is.
    void startFalling(Vec velocity);
    // Lets go of the window top the cat stands on, falling at `velocity`, to land on whatever
    // lies below it and never on that top again.
    void dropOffTop(Vec velocity);
    // +1 when x lies right of the cat, else -1.
    double directionToward(double x) const { return x > pos.x ? 1 : -1; }
    // Turns to x; a point straight above or below counts as on the right.
    void faceToward(double x) { facing = x >= pos.x ? 1 : -1; }

    // True while the running behaviour is of this kind.
    bool runs(Behavior::Kind kind) const { return behavior && behavior->kind() == kind; }
    // True while the running behaviour is sleep, or sleeping on a desk object.
    bool isAsleep() const;
    // True while the cat is in the air, held, clinging, walking, about to jump or riding, or
    // while its animator is still busy: the frame loop then runs at its fastest.
    bool needsSmoothness() const;
    // A frame of the developer dump as PNG, encoded for speed; empty when it cannot be.
    static QByteArray dumpPng(const QImage& image);
    // True when the cooldown of `key` has run out (a key never set counts as run out).
    bool cooldownOver(std::string_view key) const;

    // The face the animator shows: a passing override, else the behaviour's, else neutral.
    Expression currentExpression() const;
    // From the cat's mind and trust: annoyed is sad, lonely is meh, else by trust stage.
    static Mood moodOf(const Cat& cat);
    // What the animator is told this tick, from the actor's state as it stands.
    CatInputs animatorInputs() const;
    // Images a second: 60 while anything moves, 10 asleep, else 30; below a renderer's live
    // ceiling the same ratios scaled to it.
    int renderFPS() const;

    // Renders when an image is due and appends the cat, the item in its mouth and its collar;
    // nothing at all before the first image.
    void appendSprites(std::vector<Sprite>& out);

    static constexpr double z = 20;
    static constexpr double gravity = 1900;

private:
    // Animation and images.
    void updateCat(double dt);
    void renderCat();
    void pickUpImage();
    void appendCollar(std::vector<Sprite>& out) const;
    void writeTrace(double dt);
    void dumpFrame();

    void measureGroundSpeed(double dt);
    // Eases `catPace` toward the target pace, points a second.
    void easePace(double target, double dt);
    void stepBehavior(double dt);
    void launch(Point target);

    // Physics, once a tick after the behaviour.
    void integrate(double dt);
    void bounceOffEdges();
    void land(const Platform& p);
    void followSurface(double dt);
    void followWindow(std::uint32_t id, double dt);
    void endRide();
    void fall(bool surprised);
    // Some tracker platform of the window holds the cat within the window-end tolerance.
    bool windowStillHolds(std::uint32_t id) const;
    double endTolerance() const;
    void thud();

    Cat substitute;  // answers cat() while the game state has none
};
