/*
 * Tests the actor's behaviour framework on a world that is never started, so each test steps the
 * cat by hand through the fixture's tick, which also moves the simulated desktop's clock. The
 * tests cover the begin, step and end order of run and stopBehavior, what a held cat skips,
 * cooldowns, the seeded start of the actor's clock, the sleep predicate, each behaviour type's
 * starting values and getters, the stall rule of Pursuit, clamping in Needs::change, the Cat
 * record used when the store has none, and body points derived from the size. Each test gets a
 * fresh adult at x 700 on the floor with pet scale 1, so its size is 108 pt.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

#include "ActorFixture.h"
#include "behaviour/Behaviors.h"
#include "behaviour/Needs.h"
#include "model/Food.h"
#include "model/Toy.h"

namespace {

class Framework : public ActorFixture {
protected:
    // makeWorld builds an adult at pet scale 1, which gives the 108 pt size that the body-point
    // tests multiply by.
    void SetUp() override {
        ActorFixture::SetUp();
        makeWorld();
        cat = spawn({700, 0});
    }

    // The item is not added to world->items; each test hands it straight to the code under test.
    std::shared_ptr<WorldItem> itemAt(WorldItem::Kind kind, Point at) {
        return std::make_shared<WorldItem>(std::move(kind), "x", at, Vec{});
    }

    std::shared_ptr<CatActor> cat;
};

// A step that returns true is ended in the same tick: elapsed has grown by exactly one tick of
// 1/60 s. Ending resets the lean the step set, from 0.3 back to 0. Later ticks find no behaviour,
// so the counts stay at 1.
TEST_F(Framework, AStepThatFinishesAtOnceIsBegunAndEndedOnce) {
    auto spy = std::make_shared<SpyB>();
    spy->finishes = true;
    spy->onStep = [](CatActor& c) { c.leanTarget = 0.3; };
    // run calls begin at once, before any tick.
    cat->run(spy);
    EXPECT_EQ(spy->begun, 1);
    tick(*cat);
    EXPECT_EQ(spy->steps, 1);
    EXPECT_EQ(spy->ended, 1);
    EXPECT_DOUBLE_EQ(spy->elapsed, tick60);
    EXPECT_FALSE(cat->behavior);
    EXPECT_EQ(cat->leanTarget, 0);
    ticks(*cat, 3);
    EXPECT_EQ(spy->steps, 1);
    EXPECT_EQ(spy->ended, 1);
}

// Overrides nothing but its kind: the base class's step.
class BareB final : public Behavior {
public:
    Kind kind() const override { return Kind::sniff; }
};

// The base class's step reports the behaviour as finished, so it is gone after the first tick.
TEST_F(Framework, ABareBehaviourFinishesOnItsFirstStep) {
    cat->run(std::make_shared<BareB>());
    tick(*cat);
    EXPECT_FALSE(cat->behavior);
}

// While held, update neither steps the behaviour nor adds to its elapsed time, and it zeros
// catPace. The behaviour stays the running one through 30 ticks.
TEST_F(Framework, WhileHeldNothingIsSteppedAndTimeStandsStill) {
    auto spy = std::make_shared<SpyB>();
    cat->run(spy);
    tick(*cat);
    cat->motion = CatActor::Motion::held;
    cat->catPace = 50;
    const double before = spy->elapsed;
    ticks(*cat, 30);
    EXPECT_EQ(spy->steps, 1);
    EXPECT_EQ(spy->elapsed, before);
    EXPECT_EQ(cat->catPace, 0);
    EXPECT_EQ(cat->behavior, spy);
}

// run ends the running behaviour before beginning the next one. Both run and stopBehavior reset
// leanTarget to 0.
TEST_F(Framework, RunEndsTheOldAndStopClearsAndLevels) {
    auto first = std::make_shared<SpyB>();
    auto second = std::make_shared<SpyB>();
    cat->run(first);
    cat->leanTarget = 0.2;
    cat->run(second);
    EXPECT_EQ(first->ended, 1);
    EXPECT_EQ(second->begun, 1);
    EXPECT_EQ(cat->leanTarget, 0);

    cat->leanTarget = 0.2;
    cat->stopBehavior();
    EXPECT_EQ(second->ended, 1);
    EXPECT_FALSE(cat->behavior);
    EXPECT_EQ(cat->leanTarget, 0);

    cat->leanTarget = 0.2;
    // With nothing running, stopBehavior still levels the lean and ends nothing a second time.
    cat->stopBehavior();  // nothing running: only the lean
    EXPECT_EQ(cat->leanTarget, 0);
    EXPECT_EQ(second->ended, 1);
}

// A key missing from cooldowns counts as over. A cooldown set to time + 1 keeps running until the
// actor's clock passes it, and 61 ticks of 1/60 s is just over 1 s.
TEST_F(Framework, CooldownsNeverSetAreOver) {
    EXPECT_TRUE(cat->cooldownOver("hop"));
    cat->cooldowns["hop"] = cat->time + 1;
    EXPECT_FALSE(cat->cooldownOver("hop"));
    ticks(*cat, 61);
    EXPECT_TRUE(cat->cooldownOver("hop"));
}

// The start of the actor's clock is drawn from the system generator, so seeding it the same way
// before two spawns gives both the same start.
TEST_F(Framework, TheActorClockStartsWithinAHundredSeconds) {
    EXPECT_GE(cat->time, 0);
    EXPECT_LE(cat->time, 100);
    // The same generator state gives the same cat.
    SystemRandomOverride again(77);
    auto a = spawn({0, 0});
    SystemRandomOverride same(77);
    auto b = spawn({0, 0});
    EXPECT_EQ(a->time, b->time);
}

// isAsleep holds for a SleepB. For a UseObjectB it holds only while the phase is using_ and
// sleeping is set, and the same phase makes it uninterruptible and gives it the sleep clip and the
// asleep face.
TEST_F(Framework, AsleepMeansSleepingOrSleepingOnAnObject) {
    EXPECT_FALSE(cat->isAsleep());
    cat->behavior = std::make_shared<SleepB>(30, 0, 8);
    EXPECT_TRUE(cat->isAsleep());

    const DeskObject cushion = DeskObject::all().front();
    auto item = itemAt(WorldItem::PlacedDeskObject{cushion, Uuid::random()}, {700, 0});
    auto use = UseObjectB::make(item, 30, true);
    ASSERT_TRUE(use);
    cat->behavior = use;
    EXPECT_FALSE(cat->isAsleep());  // still going there
    EXPECT_TRUE(use->interruptible());
    use->phase = UseObjectB::Phase::using_;
    EXPECT_TRUE(cat->isAsleep());
    EXPECT_FALSE(use->interruptible());
    EXPECT_EQ(use->catClip(), CatClip::sleep);
    EXPECT_EQ(use->expression(), Expression::asleep);

    use->sleeping = false;
    EXPECT_FALSE(cat->isAsleep());
}

// An EatB of an item that is not food takes 3 bites. UseObjectB::make returns null for anything
// but a placed desk object, null included. A BidB's stay is 9 on rung 0 and 15 on rung 2. A
// pursuit starts with nearest at the largest double and lastSeen at the item's position.
TEST_F(Framework, BehavioursAreMadeWithTheirStartingValues) {
    const Food food = Food::all().front();
    auto meal = itemAt(food, {0, 0});
    auto ball = itemAt(Toy::all().front(), {0, 0});
    EXPECT_EQ(EatB(meal).totalBites, food.bites);
    EXPECT_EQ(EatB(ball).totalBites, 3);
    EXPECT_FALSE(UseObjectB::make(meal, 10, false));
    EXPECT_FALSE(UseObjectB::make(nullptr, 10, false));
    EXPECT_EQ(LeaveB(true).dir, 1);
    EXPECT_EQ(BidB(0, 5).stay, 9);
    EXPECT_EQ(BidB(2, 5).stay, 15);
    EXPECT_EQ(EatB(meal).pursuit.nearest, std::numeric_limits<double>::max());
    EXPECT_EQ(EatB(meal).pursuit.lastSeen, (Point{0, 0}));
}

// The 20 Behavior::Kind cases have 20 distinct raw names, and typeName gives the class's own name.
TEST_F(Framework, EveryKindHasItsOwnName) {
    std::set<std::string> names;
    for (Behavior::Kind k : allCases<Behavior::Kind>()) names.insert(std::string(rawValue(k)));
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(IdleB(4, IdleB::Flavor::look).typeName(), "IdleB");
    EXPECT_EQ(DizzyB(2).typeName(), "DizzyB");
    EXPECT_EQ(UseObjectB::make(itemAt(WorldItem::PlacedDeskObject{DeskObject::all().front(), Uuid::random()}, {}), 1, false)
                  ->typeName(),
              "UseObjectB");
}

// One row of expected getter results; nullopt is where the getter must return none.
struct FaceRow {
    const char* name;
    std::shared_ptr<Behavior> behavior;
    std::optional<Expression> face;
    std::optional<CatClip> clip;
    bool interruptible;
    bool watches;
};

// The getters read elapsed and the fields set here, so the rows are built without ticking. A
// yawn's sleepy face is gone by 1.2 s. A 5.6 s stretch shows stretch at 5.0 s and stand at 5.2 s.
// A sniff sits by 1.5 s. A bid paws at stay 3 and waits at stay 2 on rung 2, and shows no face on
// rung 1.
TEST_F(Framework, GettersFollowTheBehavioursState) {
    auto timed = [](std::shared_ptr<Behavior> b, double elapsed) {
        b->elapsed = elapsed;
        return b;
    };
    auto bid = [](std::int64_t rung, bool arrived, double stay) {
        auto b = std::make_shared<BidB>(rung, 0);
        b->arrived = arrived;
        b->stay = stay;
        return b;
    };
    const FaceRow rows[] = {
        {"look", std::make_shared<IdleB>(5, IdleB::Flavor::look), std::nullopt, std::nullopt, true, true},
        {"early yawn", std::make_shared<IdleB>(1.7, IdleB::Flavor::yawn), Expression::sleepy, CatClip::yawn, true, false},
        {"late yawn", timed(std::make_shared<IdleB>(1.7, IdleB::Flavor::yawn), 1.2), std::nullopt, CatClip::yawn, true, false},
        {"stretching", timed(std::make_shared<IdleB>(5.6, IdleB::Flavor::stretch), 5.0), std::nullopt, CatClip::stretch, true, false},
        {"end of a stretch", timed(std::make_shared<IdleB>(5.6, IdleB::Flavor::stretch), 5.2), std::nullopt, CatClip::stand, true, false},
        {"end of an arch", timed(std::make_shared<IdleB>(2.8, IdleB::Flavor::arch), 2.5), std::nullopt, CatClip::stand, true, false},
        {"sleep", std::make_shared<SleepB>(30, 0, 8), Expression::asleep, CatClip::sleep, false, false},
        {"bolting", std::make_shared<LeaveB>(true), Expression::scared, std::nullopt, false, false},
        {"leaving", std::make_shared<LeaveB>(false), std::nullopt, std::nullopt, false, false},
        {"dizzy", std::make_shared<DizzyB>(2), Expression::dizzy, CatClip::dizzy, false, false},
        {"swat", std::make_shared<SwatB>(), Expression::angry, CatClip::bat, false, true},
        {"early sniff", std::make_shared<SniffB>(), Expression::focus, CatClip::sniff, true, false},
        {"late sniff", timed(std::make_shared<SniffB>(), 1.5), Expression::focus, CatClip::sit, true, false},
        {"bid on its way", bid(2, false, 15), std::nullopt, std::nullopt, true, true},
        {"bid pawing", bid(2, true, 3), Expression::focus, CatClip::bat, true, true},
        {"bid waiting", bid(2, true, 2), Expression::focus, CatClip::attentive, true, true},
        {"quiet bid", bid(1, true, 10), std::nullopt, CatClip::attentive, true, true},
        {"pounce", std::make_shared<PounceB>(Point{1, 1}), Expression::focus, CatClip::stalk, true, true},
    };
    for (const FaceRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.behavior->expression(), row.face);
        EXPECT_EQ(row.behavior->catClip(), row.clip);
        EXPECT_EQ(row.behavior->interruptible(), row.interruptible);
        EXPECT_EQ(row.behavior->watchesCursor(), row.watches);
    }
}

// ---- stalled pursuits ------------------------------------------------------------------------

TEST_F(Framework, AMovingItemNeverStallsAPursuit) {
    // The toy moves 5 pt back and forth on every look for 1200 looks, 20 s at 60 a second, without
    // coming nearer on average, and the pursuit must never count as stalled.
    auto toy = itemAt(Toy::all().front(), {900, 0});
    Pursuit pursuit;
    for (int i = 0; i < 60 * 20; ++i) {
        toy->pos.x += (i % 2 == 0) ? 5 : -5;  // it jiggles on the spot, 5 pt a look
        ASSERT_FALSE(pursuit.stalled(*cat, *toy, tick60)) << i;
    }
}

TEST_F(Framework, AStillUnreachableItemIsGivenUpAfterSixSeconds) {
    // The ignore deadline is counted in world time: on giving up, ignoredUntil becomes 50 + 20 =
    // 70.
    world->time = 50;  // world time, well apart from the cat's own clock
    auto food = itemAt(Food::all().front(), {900, 400});
    food->claimedBy = cat->id;
    Pursuit pursuit;
    EXPECT_FALSE(pursuit.stalled(*cat, *food, tick60));  // first sight
    // Coming closer keeps the chase alive.
    for (int i = 0; i < 5 * 60; ++i) {
        cat->pos.x += 0.5;
        ASSERT_FALSE(pursuit.stalled(*cat, *food, tick60));
    }
    cat->pos.x += 10;  // a last step closer starts the count afresh
    ASSERT_FALSE(pursuit.stalled(*cat, *food, tick60));
    int looks = 0;
    while (!pursuit.stalled(*cat, *food, tick60) && looks < 1000) ++looks;
    // The stall fires on the look at which about 6 s of looks, each tick60, have passed since the
    // last progress, within two ticks. Giving up also drops the cat's claim on the item.
    EXPECT_NEAR((looks + 1) * tick60, 6, 2 * tick60);
    EXPECT_FALSE(food->claimedBy);
    EXPECT_DOUBLE_EQ(food->ignoredUntil, 70);
}

// ---- needs -----------------------------------------------------------------------------------

TEST_F(Framework, NeedChangesClampAndNeedACat) {
    // Needs::change clamps to [0, 1]: adding 5 to hunger gives 1, taking 0.25 gives 0.75, and
    // annoyance cannot go below 0. The first change creates the mind, and the other needs keep
    // Mind's defaults.
    Needs::change(*store, &Mind::hunger, 5);
    ASSERT_TRUE(store->state().cat->mind);
    EXPECT_EQ(store->state().cat->mind->hunger, 1);
    EXPECT_EQ(store->state().cat->mind->tiredness, Mind().tiredness);
    Needs::change(*store, &Mind::hunger, -0.25);
    EXPECT_EQ(store->state().cat->mind->hunger, 0.75);
    Needs::change(*store, &Mind::annoyance, -1);
    EXPECT_EQ(store->state().cat->mind->annoyance, 0);

    // With no cat in the store a change does nothing and notifies no subscriber.
    store->mutate([](GameState& s) { s.cat.reset(); });
    int changes = 0;
    store->subscribe([&changes] { ++changes; });
    Needs::change(*store, &Mind::hunger, 0.1);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(store->state().cat);
}

TEST_F(Framework, WithoutACatRecordTheSubstituteAnswersByReference) {
    // Without a cat record, cat() returns one kept record, at the same address on every call, with
    // the actor's id and the teen stage. Its size, 93.96 pt, is 0.87 of the adult's 108.
    store->mutate([](GameState& s) { s.cat.reset(); });
    const Cat& a = cat->cat();
    const Cat& b = cat->cat();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.id, cat->id);
    EXPECT_EQ(a.stage, LifeStage::teen);
    EXPECT_NEAR(cat->size(), 93.96, 1e-9);
}

TEST_F(Framework, SizeFollowsThePetScaleAtOnce) {
    EXPECT_NEAR(cat->size(), 108, 1e-9);
    // size reads the pet scale from the store on every call: 108 × 1.5 = 162. With a record
    // present, cat() refers to the store's own.
    store->mutate([](GameState& s) { s.settings.petScale = 1.5; });
    EXPECT_NEAR(cat->size(), 162, 1e-9);
    EXPECT_EQ(&cat->cat(), &*store->state().cat);
}

TEST_F(Framework, BodyPointsWithoutASkeleton) {
    // With no skeleton the points come from size 108 and a body 0.8 size tall. The head is at the
    // top, the mouth is at 0.7 of that height and 0.05 size toward the facing side (left here),
    // the center is at mid-height, and the hit box is centred with 54 pt on each side.
    cat->facing = -1;
    EXPECT_EQ(cat->head(), (Point{700, 0.8 * 108}));
    EXPECT_EQ(cat->mouthPoint(), (Point{700 - 108 * 0.05, 108 * 0.8 * 0.7}));
    EXPECT_EQ(cat->center(), (Point{700, 108 * 0.8 * 0.5}));
    EXPECT_EQ(cat->hitRect(), (Rect{700 - 54, 0, 108, 0.8 * 108}));
    // The neck hangs 0.1 x size below the pointer, and the two sides mirror each other.
    const Vec right = cat->scruffOffset(1);
    const Vec left = cat->scruffOffset(-1);
    EXPECT_LT(right.dy, -0.1 * 108);
    EXPECT_NEAR(right.dx, -left.dx, 1);
}

// A tick puts the carried item 0.14 size ahead of the mouth on the facing side and 0.02 size below
// it, and it zeros the item's velocity of 50, 50.
TEST_F(Framework, ACarriedItemRidesInTheMouth) {
    auto toy = itemAt(Toy::all().front(), {0, 0});
    toy->vel = {50, 50};
    cat->carrying = toy;
    tick(*cat);
    const Point mouth = cat->mouthPoint();
    EXPECT_EQ(toy->pos, (Point{mouth.x + 0.14 * 108 * cat->facing, mouth.y - 0.02 * 108}));
    EXPECT_EQ(toy->vel, (Vec{0, 0}));
}

} // namespace
