#include <gtest/gtest.h>

#include <memory>

#include "ActorFixture.h"

// Driven only through the world's own tick while the test holds nothing but weak references: a
// strong copy here would hide a missing keep-alive, which AddressSanitizer reports as a
// use-after-free.

namespace {

// Counts that outlive the behaviour they describe.
struct Counts {
    int begun = 0;
    int steps = 0;
    int ended = 0;
    bool destroyed = false;
};

class CountedB : public Behavior {
public:
    CountedB(std::shared_ptr<Counts> counts, std::function<void(CatActor&)> onStep, bool finishes)
        : counts(std::move(counts)), onStep(std::move(onStep)), finishes(finishes) {}
    ~CountedB() override { counts->destroyed = true; }

    Kind kind() const override { return Kind::sniff; }
    void begin(CatActor&) override { ++counts->begun; }
    bool step(CatActor& cat, double) override {
        ++counts->steps;
        if (onStep) onStep(cat);
        return finishes;
    }
    void end(CatActor&) override { ++counts->ended; }

    std::shared_ptr<Counts> counts;
    std::function<void(CatActor&)> onStep;
    bool finishes;
};

class ActorLifetime : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
        world->start();
        world->returnAt = 1e9;  // no new arrival after the cat leaves
        world->actor = spawn({700, 0});
        cat = world->actor;
    }

    // Runs `b` on the world's cat and lets go of every strong reference the test had.
    void runAndLetGo(std::shared_ptr<Behavior> b) {
        world->actor->run(std::move(b));
    }

    std::weak_ptr<CatActor> cat;
};

TEST_F(ActorLifetime, AStepThatEndsTheVisitLeavesTheTickStanding) {
    auto counts = std::make_shared<Counts>();
    // As the world's catLeft does: the actor is dropped from inside its own behaviour's step.
    runAndLetGo(std::make_shared<CountedB>(counts, [](CatActor& c) { c.world->actor.reset(); }, true));
    ASSERT_FALSE(cat.expired());

    sim.advance(0.1);
    EXPECT_EQ(counts->steps, 1);
    EXPECT_EQ(counts->ended, 1);
    EXPECT_TRUE(cat.expired());
    EXPECT_TRUE(counts->destroyed);
    EXPECT_FALSE(world->actor);
    sim.advance(1.5);  // the world goes on without a cat
}

TEST_F(ActorLifetime, AStepThatRunsAReplacementIsEndedTwiceAndLetGo) {
    auto oldCounts = std::make_shared<Counts>();
    auto newCounts = std::make_shared<Counts>();
    runAndLetGo(std::make_shared<CountedB>(
        oldCounts,
        [newCounts](CatActor& c) {
            if (newCounts->begun == 0) c.run(std::make_shared<CountedB>(newCounts, nullptr, false));
        },
        true));

    sim.advance(0.05);
    ASSERT_GE(oldCounts->steps, 1);
    EXPECT_EQ(oldCounts->steps, 1);
    EXPECT_EQ(oldCounts->ended, 2);
    EXPECT_TRUE(oldCounts->destroyed);
    EXPECT_EQ(newCounts->begun, 1);
    EXPECT_EQ(newCounts->ended, 0);
    EXPECT_FALSE(newCounts->destroyed);

    sim.advance(0.5);
    ASSERT_FALSE(cat.expired());
    const auto running = world->actor->behavior;
    ASSERT_TRUE(running);
    EXPECT_GT(newCounts->steps, 1);
    EXPECT_EQ(newCounts->ended, 0);
}

TEST_F(ActorLifetime, ALandingThatReplacesTheBehaviourKeepsItAliveThroughTheCallback) {
    auto counts = std::make_shared<Counts>();
    class ReplacingOnLanding : public CountedB {
    public:
        using CountedB::CountedB;
        void landed(CatActor& c, double) override {
            c.run(std::make_shared<CountedB>(std::make_shared<Counts>(), nullptr, false));
            ++counts->steps;  // touches this object after it was replaced
        }
    };
    runAndLetGo(std::make_shared<ReplacingOnLanding>(counts, nullptr, false));
    world->actor->pos.y = 300;
    world->actor->motion = CatActor::Motion::airborne;
    sim.advance(1);
    EXPECT_EQ(counts->ended, 1);
    EXPECT_TRUE(counts->destroyed);
}

} // namespace
