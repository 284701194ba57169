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

// A stranger, six foods it likes well enough, then a pointer too close.
TEST_F(Scenario, AStrangersVisitWithFoodAndAScare) {
    sim.facts.screens = {platform::ScreenInfo{{0, 0, 1440, 900}, {0, 32, 1440, 868}, 2}};
    sim.facts.pointer.pos = {0, 900};  // parked at the top left
    giveCat();
    store->mutate([](GameState& s) {
        s.cat->trust = 0;
        s.settings.petScale = 1;
        Mind mind;
        mind.tiredness = 0;
        mind.hunger = 0;
        mind.restlessness = 0;
        s.cat->mind = mind;
    });
    make();
    world->start();
    waitForCat();
    std::weak_ptr<CatActor> cat = world->actor;
    advanceUntil([&] { return !cat.lock()->behavior || cat.lock()->behavior->kind() != Behavior::Kind::arrive; }, 30);

    const std::uint32_t seed = store->state().cat->dna.seed;
    std::vector<Food> foods;
    for (const Food& f : Food::all())
        if (Food::taste(f, seed) != Taste::refused && foods.size() < 6) foods.push_back(f);
    ASSERT_EQ(foods.size(), 6u);
    for (std::size_t i = 0; i < foods.size(); ++i) world->putOut(foods[i], Point{250 + 190.0 * i, 300});

    // Each meal is found by the interruptions, sniffed and eaten bite by bite; the treats count
    // the meals finished.
    auto treats = [&] { return store->state().cat->treats; };
    advanceUntil([&] { return treats() >= 5; }, 200);
    ASSERT_EQ(treats(), 5);
    ASSERT_FALSE(cat.expired());
    EXPECT_EQ(store->state().cat->trust, 9);  // the day's cap on treats
    EXPECT_EQ(TrustStages::reached(store->state().cat->trust), TrustStage::stranger);
    EXPECT_EQ(kit::journalCount(*store, "It ate until it couldn't, then lay about looking pleased."), 1);
    std::shared_ptr<CatActor> actor = cat.lock();
    ASSERT_TRUE(actor->behavior);
    EXPECT_EQ(actor->behavior->kind(), Behavior::Kind::idle);

    // The sixth food waits while "full" runs.
    sim.advance(5);
    ASSERT_FALSE(cat.expired());
    std::shared_ptr<WorldItem> sixth;
    for (const auto& item : world->items)
        if (!item->gone && item->food()) sixth = item;
    ASSERT_TRUE(sixth);
    EXPECT_FALSE(sixth->claimedBy);
    EXPECT_FALSE(actor->behavior && actor->behavior->kind() == Behavior::Kind::eat);

    // The pointer comes within 200 pt: it bolts for the nearer edge.
    const Point c = actor->center();
    sim.facts.pointer.pos = {c.x + (c.x < 720 ? 200 : -200), c.y};
    const Rect bounds = world->bounds;
    const double towards = actor->pos.x - bounds.minX() < bounds.maxX() - actor->pos.x ? -1 : 1;
    const double size = actor->size();
    advanceUntil([&] { return actor->behavior && actor->behavior->kind() == Behavior::Kind::leave; }, 0.5);
    ASSERT_TRUE(actor->behavior);
    ASSERT_EQ(actor->behavior->kind(), Behavior::Kind::leave);
    EXPECT_TRUE(static_cast<const LeaveB&>(*actor->behavior).bolting);
    EXPECT_EQ(actor->exprOverride, Expression::scared);

    actor.reset();  // from here on only weak references

    double fastest = 0;
    double x = world->actor->pos.x;
    double lastTime = world->time;
    const double boltedAt = world->time;
    std::optional<double> leftAt;
    for (double t = 0; t < 10 && !leftAt; t += step) {
        sim.advance(step);
        if (!world->actor) {
            leftAt = world->time;
            // The actor went in this tick and nothing else holds it.
            EXPECT_TRUE(cat.expired());
        } else if (world->time > lastTime) {
            fastest = std::max(fastest, (world->actor->pos.x - x) * towards / (world->time - lastTime));
            x = world->actor->pos.x;
            lastTime = world->time;
        }
    }
    ASSERT_TRUE(leftAt);
    EXPECT_TRUE(towards < 0 ? x < bounds.minX() : x > bounds.maxX());  // off the nearer edge
    EXPECT_NEAR(fastest, 3.4 * size, 0.05 * 3.4 * size);
    EXPECT_LT(*leftAt - boltedAt, 5);
    // A food still waits: back soon.
    EXPECT_GE(world->returnAt - *leftAt, 15);
    EXPECT_LE(world->returnAt - *leftAt, 40);
    EXPECT_EQ(kit::journalCount(*store, "It bolted the moment you came near."), 1);
    EXPECT_FALSE(sixth->gone);
}

} // namespace
