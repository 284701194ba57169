#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/EnumNames.h"
#include "model/Expression.h"
#include "motion/CatClip.h"
#include "platform/Geometry.h"

class CatActor;

// One activity of the cat. The actor begins it once, steps it every tick until the step says
// it has finished, and ends it; `end` may come twice (once when a step runs a replacement, once
// when that step then reports finished), so every `end` must be safe to repeat.
//
// Other code learns what the cat is doing only from `kind()`; after testing the kind it may
// static_cast to the concrete class.
class Behavior {
public:
    enum class Kind {
        idle, sleep, wander, hopTo, climb, arrive, leave, eat, play, pounce,
        chaseCursor, useObject, visitCursor, bid, hunt, sulk, hiss, swat, dizzy, sniff,
    };

    virtual ~Behavior() = default;

    virtual Kind kind() const = 0;
    // The class name, as the developer state line shows it ("IdleB").
    std::string_view typeName() const;

    // The face to show; none lets the actor show its own default.
    virtual std::optional<Expression> expression() const { return std::nullopt; }
    virtual bool interruptible() const { return true; }
    // The clip to play; none lets the animator choose from motion and speed.
    virtual std::optional<CatClip> catClip() const { return std::nullopt; }
    // With no focus, the head may follow the pointer.
    virtual bool watchesCursor() const { return false; }
    // The screen point the head looks at.
    virtual std::optional<Point> focus() const { return std::nullopt; }

    virtual void begin(CatActor&) {}
    // True when finished. A bare behaviour finishes on its first step.
    virtual bool step(CatActor&, double /*dt*/) { return true; }
    virtual void end(CatActor&) {}
    // The cat touched down; impact is the downward speed in points per second.
    virtual void landed(CatActor&, double /*impact*/) {}

    double elapsed = 0;  // seconds since it began; advanced by the actor before each step
};

template <>
struct EnumNames<Behavior::Kind> {
    static constexpr std::array<std::string_view, 20> names{
        "IdleB", "SleepB", "WanderB", "HopToB", "ClimbB", "ArriveB", "LeaveB",
        "EatB", "PlayB", "PounceB", "ChaseCursorB", "UseObjectB", "VisitCursorB", "BidB",
        "HuntB", "SulkB", "HissB", "SwatB", "DizzyB", "SniffB"};
};

inline std::string_view Behavior::typeName() const { return rawValue(kind()); }
