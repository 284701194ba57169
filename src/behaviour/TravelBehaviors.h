#pragma once

#include <functional>
#include <optional>

#include "behaviour/Behavior.h"

// Getting about and resting: idling in a pose, sleeping, walking to a point, hopping onto a
// window top, climbing a screen side, arriving and leaving.

class IdleB final : public Behavior {
public:
    enum class Flavor { look, watch, yawn, stretch, sit, groom, loaf, arch, sprawl, roll, scratch, shake, knead, groove };

    IdleB(double duration, Flavor flavor) : duration(duration), flavor(flavor) {}

    Kind kind() const override { return Kind::idle; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    bool watchesCursor() const override;
    bool step(CatActor& cat, double dt) override;

    double duration;
    Flavor flavor;
};

class SleepB final : public Behavior {
public:
    SleepB(double duration, double zTimer, double snoreTimer)
        : duration(duration), zTimer(zTimer), snoreTimer(snoreTimer) {}

    Kind kind() const override { return Kind::sleep; }
    std::optional<Expression> expression() const override { return Expression::asleep; }
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override { return CatClip::sleep; }
    void begin(CatActor& cat) override;
    bool step(CatActor& cat, double dt) override;

    double duration;
    double zTimer;      // seconds to the next sleep symbol
    double snoreTimer;  // seconds to the next snore
};

class WanderB final : public Behavior {
public:
    WanderB(double targetX, double speed, bool willHopOff) : targetX(targetX), speed(speed), willHopOff(willHopOff) {}

    Kind kind() const override { return Kind::wander; }
    bool step(CatActor& cat, double dt) override;

    double targetX;
    double speed;
    bool willHopOff;
};

class HopToB final : public Behavior {
public:
    explicit HopToB(Point target) : target(target) {}

    Kind kind() const override { return Kind::hopTo; }
    bool step(CatActor& cat, double dt) override;
    void landed(CatActor& cat, double impact) override;

    Point target;
    bool launched = false;
    bool done = false;
    std::optional<double> jumpedAt;  // `elapsed` when it jumped
};

class ClimbB final : public Behavior {
public:
    enum class Phase { walking, climbing, dropping };

    ClimbB(double side, double goal) : side(side), goal(goal) {}

    Kind kind() const override { return Kind::climb; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    bool step(CatActor& cat, double dt) override;
    void end(CatActor& cat) override;

    double side;  // -1 left, +1 right
    double goal;  // points to climb
    Phase phase = Phase::walking;
    double height = 0;
};

class ArriveB final : public Behavior {
public:
    using Then = std::function<void(CatActor&)>;

    ArriveB(double targetX, Then then) : targetX(targetX), then(std::move(then)) {}

    Kind kind() const override { return Kind::arrive; }
    bool interruptible() const override { return false; }
    bool step(CatActor& cat, double dt) override;
    // Runs `then` each time: the actor may end it twice.
    void end(CatActor& cat) override;

    double targetX;
    Then then;  // may be empty
};

class LeaveB final : public Behavior {
public:
    explicit LeaveB(bool bolting) : bolting(bolting) {}

    Kind kind() const override { return Kind::leave; }
    std::optional<Expression> expression() const override;
    bool interruptible() const override { return false; }
    void begin(CatActor& cat) override;
    // Ends the visit through the world once the cat is off screen; nothing touches the actor
    // after that.
    bool step(CatActor& cat, double dt) override;

    bool bolting;
    double dir = 1;  // towards the nearer edge once begun
};
