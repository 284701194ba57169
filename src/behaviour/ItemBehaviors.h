#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "behaviour/Behavior.h"
#include "behaviour/Pursuit.h"
#include "model/DeskObject.h"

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

    std::shared_ptr<WorldItem> item;
    Pursuit pursuit;
    std::int64_t swats = 0;
    double swatTime = 0;
    double leapWait = 0;
};

class PounceB final : public Behavior {
public:
    explicit PounceB(Point target) : target(target) {}

    Kind kind() const override { return Kind::pounce; }
    std::optional<Expression> expression() const override { return Expression::focus; }
    std::optional<CatClip> catClip() const override;
    bool watchesCursor() const override { return true; }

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

    std::shared_ptr<WorldItem> item;
    double seconds;
    bool sleeping;
    DeskObject object;
    Phase phase = Phase::going;
    double timer = 0;
    double beat = 0;
};

class HuntB final : public Behavior {
public:
    enum class Phase { stalking, wiggling, leaping, eating, missed };

    Kind kind() const override { return Kind::hunt; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    std::optional<Point> focus() const override;

    Phase phase = Phase::stalking;
    double targetX = 0;
    double preyY = 0;
    double flyTimer = 0;
    double phaseTime = 0;
    double biteTimer = 0;
};
