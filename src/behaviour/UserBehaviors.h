#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/Behavior.h"

// The cat and the user: chasing the cursor toy, coming to the pointer, asking for attention,
// sulking, hissing and swatting, the dizzy spell after a hard fall, sniffing a dropped file.

class ChaseCursorB final : public Behavior {
public:
    ChaseCursorB(double leapWait, double nextPlay, double patience)
        : leapWait(leapWait), nextPlay(nextPlay), patience(patience) {}

    Kind kind() const override { return Kind::chaseCursor; }
    std::optional<Expression> expression() const override { return Expression::focus; }

    // Runs after the pointer and leaps at it; ends when the toy goes or patience runs out.
    bool step(CatActor& cat, double dt) override;

    double leapWait;
    double nextPlay;
    double patience;
};

class VisitCursorB final : public Behavior {
public:
    explicit VisitCursorB(double stay) : stay(stay) {}

    Kind kind() const override { return Kind::visitCursor; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    bool watchesCursor() const override { return true; }

    // Walks to the pointer (20 s at most), bumps its head on it once and stays a while.
    bool step(CatActor& cat, double dt) override;

    bool arrived = false;
    bool bumped = false;
    double stay;
};

class BidB final : public Behavior {
public:
    // rung: the unanswered bids so far; startedAt: world time. Longer stays for later rungs.
    BidB(std::int64_t rung, double startedAt)
        : rung(rung), startedAt(startedAt), stay(3 * static_cast<double>(rung) + 9) {}

    Kind kind() const override { return Kind::bid; }
    std::optional<Expression> expression() const override;
    std::optional<CatClip> catClip() const override;
    bool watchesCursor() const override { return true; }

    // Walks to the pointer and meows; over at once when the user pays attention.
    bool step(CatActor& cat, double dt) override;
    // An unanswered bid is reported to the world, once however often it ends.
    void end(CatActor& cat) override;

    std::int64_t rung;
    double startedAt;  // world time
    bool arrived = false;
    bool bumped = false;
    double stay;
    double callTimer = 0;
    std::int64_t calls = 0;
    bool answered = false;
    bool reported = false;  // the world has heard it went unanswered
};

class SulkB final : public Behavior {
public:
    explicit SulkB(double duration) : duration(duration) {}

    Kind kind() const override { return Kind::sulk; }
    std::optional<CatClip> catClip() const override { return CatClip::sulk; }

    // Turns its back on the pointer.
    void begin(CatActor& cat) override;
    bool step(CatActor&, double) override { return elapsed > duration; }

    double duration;
};

class HissB final : public Behavior {
public:
    Kind kind() const override { return Kind::hiss; }
    std::optional<Expression> expression() const override { return Expression::angry; }
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override { return CatClip::hiss; }

    // Faces the pointer and hisses, silently while the user is busy.
    void begin(CatActor& cat) override;
    bool step(CatActor&, double) override { return elapsed > 1.2; }
};

class SwatB final : public Behavior {
public:
    Kind kind() const override { return Kind::swat; }
    std::optional<Expression> expression() const override { return Expression::angry; }
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override { return CatClip::bat; }
    bool watchesCursor() const override { return true; }

    // Faces the pointer and grumbles, busy user or not.
    void begin(CatActor& cat) override;
    bool step(CatActor&, double) override { return elapsed > 0.9; }
};

// Started by the actor itself after a very hard landing or a fling off a shaken window.
class DizzyB final : public Behavior {
public:
    explicit DizzyB(double seconds) : seconds(seconds) {}

    Kind kind() const override { return Kind::dizzy; }
    std::optional<Expression> expression() const override { return Expression::dizzy; }
    bool interruptible() const override { return false; }
    std::optional<CatClip> catClip() const override { return CatClip::dizzy; }
    // Wobbles and circles stars round the head; finished after `seconds`.
    bool step(CatActor& cat, double dt) override;

    double seconds;
    double starTimer = 0;

    static constexpr double starEvery = 0.25;
};

class SniffB final : public Behavior {
public:
    Kind kind() const override { return Kind::sniff; }
    std::optional<Expression> expression() const override { return Expression::focus; }
    std::optional<CatClip> catClip() const override { return elapsed < 1.4 ? CatClip::sniff : CatClip::sit; }
    bool step(CatActor&, double) override { return elapsed > 2.4; }
};
