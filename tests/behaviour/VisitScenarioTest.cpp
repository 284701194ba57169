#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BehaviorTestKit.h"
#include "world/World.h"

// Whole stretches of a visit driven only through the world's own tick, the test holding weak
// references to the actor and the behaviours: a missing keep-alive shows up under
// AddressSanitizer as a use after free.

namespace {

constexpr double step = 1.0 / 120;  // shorter than a tick: at most one tick per advance

class Scenario : public ActorFixture {
protected:
    void advanceUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += step) sim.advance(step);
    }
};

// The fifth meal's last bite starts a lie-down from inside the eating step.
TEST_F(Scenario, TheFifthMealThroughTheRealEatingStep) {
    makeWorld();
    sim.facts.pointer.pos = {0, 900};
    world->start();
    world->returnAt = 1e9;
    world->actor = spawn({700, 0});
    world->mealsThisVisit = 4;
    std::weak_ptr<CatActor> cat = world->actor;

    const Food fish = kit::food("fish");
    auto meal = std::make_shared<WorldItem>(fish, fish.emoji, Point{730, 16}, Vec{});
    meal->radius = 20;
    meal->surface = SurfaceRef::ground();
    world->items.push_back(meal);
    std::weak_ptr<WorldItem> item = meal;
    meal.reset();

    std::weak_ptr<Behavior> eating;
    {
        auto eat = std::make_shared<EatB>(world->items.back());
        eating = eat;
        world->actor->run(std::move(eat));
    }

    advanceUntil([&] { return eating.expired(); }, 10);
    ASSERT_TRUE(eating.expired());
    ASSERT_FALSE(cat.expired());
    const auto actor = cat.lock();
    ASSERT_TRUE(actor->behavior);
    ASSERT_EQ(actor->behavior->kind(), Behavior::Kind::idle);
    const auto& sprawl = static_cast<const IdleB&>(*actor->behavior);
    EXPECT_EQ(sprawl.flavor, IdleB::Flavor::sprawl);
    EXPECT_EQ(sprawl.duration, 40);
    EXPECT_DOUBLE_EQ(actor->cooldowns.at("full"), actor->time + 600);
    EXPECT_EQ(world->mealsThisVisit, 0);
    EXPECT_TRUE(item.expired() || item.lock()->gone);
}

} // namespace
