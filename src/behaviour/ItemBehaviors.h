#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "behaviour/Behavior.h"
#include "behaviour/Pursuit.h"
#include "model/DeskObject.h"
#include "model/Toy.h"

class WorldItem;

// What the cat does with the things on the desktop: eating, playing with a toy, pouncing,
// using a desk object and hunting. Each holds its item strongly: an item taken off the
// desktop stays valid while the behaviour still looks at it.

class EatB final : public Behavior {
public:
    // The food's number of bites; 3 for anything that is not food.
    explicit EatB(std::shared_ptr<WorldItem> item);

    Kind kind() const override { return Kind::eat; }
    std::optional<Expression> expression() const override;
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override;
    std::optional<Point> focus() const override;

    // Claims the item on begin; lets go on end unless it was eaten or someone else holds it.
    void begin(CatActor& cat) override;
    // Walks up, sniffs 0.9 s, then either refuses (1 s of disgust) or eats a bite every 0.5 s.
    bool step(CatActor& cat, double dt) override;
    void end(CatActor& cat) override;

    std::shared_ptr<WorldItem> item;
    Pursuit pursuit;
    std::int64_t bites = 0;
    double biteTimer = 0;
    bool arrived = false;
    double sniffing = 0;
    bool refusing = false;
    std::int64_t totalBites;
};

class PlayB final : public Behavior {
public:
    explicit PlayB(std::shared_ptr<WorldItem> item) : item(std::move(item)) {}

    Kind kind() const override { return Kind::play; }
    std::optional<Expression> expression() const override { return Expression::focus; }
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override;
    std::optional<Point> focus() const override;

    void begin(CatActor& cat) override;
    // A toy on a surface is swatted three times; a toy that flies is followed and caught.
    bool step(CatActor& cat, double dt) override;
    // Lets go of the item and holds off the next play, longer after a live toy.
    void end(CatActor& cat) override;

    std::shared_ptr<WorldItem> item;
    Pursuit pursuit;
    std::int64_t swats = 0;
    double swatTime = 0;
    double leapWait = 0;
    // The toy is still within reach of the last catch. A hovering toy stays by the head, so a
    // catch counts only once it has been out of reach since the one before.
    bool touching = false;

    static constexpr double catchRadius = 0.62;  // of the cat's size, from the head

    // A toy that moves by itself.
    static bool isLive(Toy::Style style) {
        return style == Toy::Style::scurry || style == Toy::Style::flutter || style == Toy::Style::bubbles;
    }
    // A toy that stays up in the air: it is followed and caught rather than swatted.
    static bool isAiry(Toy::Style style) {
        return style == Toy::Style::flutter || style == Toy::Style::floaty || style == Toy::Style::bubbles;
    }

private:
    bool stepAir(CatActor& cat, double dt);
};

class PounceB final : public Behavior {
public:
    explicit PounceB(Point target) : target(target) {}

    Kind kind() const override { return Kind::pounce; }
    std::optional<Expression> expression() const override { return Expression::focus; }
    std::optional<CatClip> catClip() const override;
    bool watchesCursor() const override { return true; }

    void begin(CatActor& cat) override;
    // Creeps up, wiggles 0.85 s and leaps; done on landing, or after 9 s at most.
    bool step(CatActor& cat, double dt) override;
    void landed(CatActor& cat, double impact) override;

    Point target;
    bool launched = false;
    bool done = false;
    bool stalking = true;
    double wiggleTime = 0;
};

class UseObjectB final : public Behavior {
    struct Token {};

public:
    enum class Phase { going, hopping, using_, swinging };

    // None unless the item is a desk object.
    static std::shared_ptr<UseObjectB> make(std::shared_ptr<WorldItem> item, double seconds, bool sleeping);
    UseObjectB(Token, std::shared_ptr<WorldItem> item, DeskObject object, double seconds, bool sleeping);

    Kind kind() const override { return Kind::useObject; }
    std::optional<Expression> expression() const override;
    bool interruptible() const override { return !(sleeping && phase == Phase::using_); }
    std::optional<CatClip> catClip() const override;

    bool step(CatActor& cat, double dt) override;
    // The hop into a sit-in object is over.
    void landed(CatActor& cat, double impact) override;

    // Where the cat walks to for the object's use, from the object's centre, in points.
    double reach(const CatActor& cat) const;
    // Seconds between the beats of the use (a sound or a sleep symbol).
    double beatEvery() const;

    std::shared_ptr<WorldItem> item;
    double seconds;
    bool sleeping;
    DeskObject object;
    Phase phase = Phase::going;
    double timer = 0;
    double beat = 0;

private:
    void arrive(CatActor& cat);
};

class HuntB final : public Behavior {
public:
    enum class Phase { stalking, wiggling, leaping, eating, missed };

    Kind kind() const override { return Kind::hunt; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    std::optional<Point> focus() const override;

    // Picks the prey 140 to 360 pt to one side.
    void begin(CatActor& cat) override;
    bool step(CatActor& cat, double dt) override;
    // Caught (six hunts in ten) or missed.
    void landed(CatActor& cat, double impact) override;

    Phase phase = Phase::stalking;
    double targetX = 0;
    double preyY = 0;
    double flyTimer = 0;
    double phaseTime = 0;
    double biteTimer = 0;

private:
    void emitFly(CatActor& cat);
};
