/*
 * Checks how the world paces its frame loop: which driver runs it (a display link with a watchdog
 * timer, or a plain timer), at what interval, how each tick's time step is clamped, and what the
 * once-a-second pass does (company time, away and welcome back, day rollover, periodic saves,
 * needs drift). Each test starts a world from WorldFixture on the simulated platform, moves
 * simulated time forward with sim.advance, then reads the world's own fields and the simulated
 * scheduler's record of links and timers. Most tests wait for the cat or keep it away first, since
 * its presence changes the pace.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "behaviour/CatActor.h"
#include "behaviour/TravelBehaviors.h"
#include "model/Food.h"
#include "world/WorldFixture.h"

using namespace std::chrono_literals;
using Range = platform::SimScheduler::LinkRange;

namespace {

// Exact float comparison is sound here because every expected bound is a small whole number that a
// float holds exactly.
bool sameRange(const Range& r, float min, float max, float preferred) {
    return r.min == min && r.max == max && r.preferred == preferred;
}

} // namespace

// An empty subclass, so the pacing tests report under their own name.
class WorldPacing : public WorldFixture {};

// Right after start(), before any tick has judged the scene, the world is on the display link
// pinned at 30..30 (preferred 30), with a watchdog timer beside it and no plain timer.
TEST_F(WorldPacing, StartsOnTheLinkAtThirtyWithAWatchdog) {
    makeAndStart();
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 30.0);
    ASSERT_TRUE(world->displayLink);
    EXPECT_TRUE(world->watchdog);
    EXPECT_FALSE(world->timer);
    ASSERT_EQ(sim.scheduler().linkRanges().size(), 1u);
    EXPECT_TRUE(sameRange(sim.scheduler().linkRanges()[0], 30, 30, 30));
}

// No cat has arrived yet and nothing is being placed, so the first 0.1 s of ticks give up the link
// and its watchdog for a single 1/6 s timer; the scheduler shows no link ranges and exactly one
// timer.
TEST_F(WorldPacing, CatAwayAndNothingAliveIdlesOnTheTimer) {
    makeAndStart();
    sim.advance(0.1);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 6.0);
    EXPECT_TRUE(world->timer);
    EXPECT_FALSE(world->displayLink);
    EXPECT_FALSE(world->watchdog);
    EXPECT_TRUE(sim.scheduler().linkRanges().empty());
    EXPECT_EQ(sim.scheduler().timerCount(), 1u);
}

TEST_F(WorldPacing, AnAirborneCatRunsTheLinkAtSixty) {
    makeAndStart();
    waitForCat();
    // Dropped from the top of the screens, it is in the air for most of a second.
    world->actor->pos.y = world->bounds.maxY();
    world->actor->motion = CatActor::Motion::airborne;
    // Half a second in the air is enough for a tick to see the airborne cat and widen the link to
    // min 30, max 60, preferred 60.
    sim.advance(0.5);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 60.0);
    ASSERT_EQ(sim.scheduler().linkRanges().size(), 1u);
    EXPECT_TRUE(sameRange(sim.scheduler().linkRanges()[0], 30, 60, 60));
    EXPECT_TRUE(world->watchdog);

    // A grounded cat with nothing going on ticks at 30 once its animator has settled.
    world->actor->pos.y = 0;
    world->actor->motion = CatActor::Motion::grounded;
    // A long sitting idle gives the animator nothing new; the 3 s that follow let it settle before
    // the interval is checked.
    world->actor->run(std::make_shared<IdleB>(100, IdleB::Flavor::sit));
    sim.advance(3);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 30.0);
    EXPECT_TRUE(sameRange(sim.scheduler().linkRanges()[0], 30, 30, 30));
}

TEST_F(WorldPacing, BatterySaverOnBatteryFloorsTheIntervalOnTheTimer) {
    sim.facts.onBattery = true;
    makeAndStart();
    // Battery saver is on by default in a fresh save, and the simulated machine is on battery.
    ASSERT_TRUE(store->state().settings.batterySaver);
    waitForCat();
    world->actor->motion = CatActor::Motion::airborne;
    sim.advance(6);  // the slow sensor pass has read the power source
    // An airborne cat would want 1/60 s, but on battery with the saver on the interval is floored
    // at 0.05 s (20 a second) and runs on a plain timer rather than the link.
    EXPECT_DOUBLE_EQ(world->timerInterval, 0.05);
    EXPECT_TRUE(world->timer);
    EXPECT_FALSE(world->displayLink);

    // An idle desktop still idles at 1/6 s.
    world->actor.reset();
    // A return time far in the future keeps the cat from coming back, so the desktop has nothing
    // alive on it.
    world->returnAt = 1e9;
    sim.advance(1);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 6.0);
}

// With no main screen there is no display link at all: both the 1/30 s start and the 1/60 s that
// placing food asks for run on a plain timer.
TEST_F(WorldPacing, WithoutAMainScreenEveryIntervalRunsOnTheTimer) {
    sim.facts.hasMainScreen = false;
    makeAndStart();
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 30.0);
    EXPECT_TRUE(world->timer);
    EXPECT_FALSE(world->displayLink);
    EXPECT_FALSE(world->watchdog);
    world->placing = World::Placing(Food::all().front());
    sim.advance(0.2);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 60.0);
    EXPECT_TRUE(world->timer);
    EXPECT_TRUE(sim.scheduler().linkRanges().empty());
}

// Drivers are compared by address: while a driver stays alive its address cannot be reused, so an
// unchanged pointer means the same interval kept the same timer, link and watchdog rather than
// rebuilding them.
TEST_F(WorldPacing, TheSameIntervalTwiceMakesNoNewDriver) {
    makeAndStart();
    sim.advance(0.5);
    const platform::Timer* idle = world->timer.get();
    ASSERT_NE(idle, nullptr);
    sim.advance(2);
    EXPECT_EQ(world->timer.get(), idle);

    world->placing = World::Placing(Food::all().front());
    sim.advance(0.3);
    const platform::FrameLink* link = world->displayLink.get();
    const platform::Timer* dog = world->watchdog.get();
    ASSERT_NE(link, nullptr);
    sim.advance(1);
    EXPECT_EQ(world->displayLink.get(), link);
    EXPECT_EQ(world->watchdog.get(), dog);
}

// A screen change must make a fresh link for the new screens, exactly one, while the watchdog
// timer and the 1/30 s interval carry over.
TEST_F(WorldPacing, RebuildingScreensMakesANewLinkAndKeepsTheWatchdog) {
    makeAndStart();
    const platform::Timer* dog = world->watchdog.get();
    ASSERT_TRUE(world->displayLink);
    // Counted, not compared by address: a freed link's memory may well hold the new one.
    const std::size_t made = sim.scheduler().linksMade();
    sim.fireScreensChanged();
    ASSERT_TRUE(world->displayLink);
    EXPECT_EQ(sim.scheduler().linksMade(), made + 1);
    EXPECT_EQ(world->watchdog.get(), dog);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0 / 30.0);
    ASSERT_EQ(sim.scheduler().linkRanges().size(), 1u);
}

// Debug hooks are switched on before the ticks whose intervals are read from tickIntervals.
TEST_F(WorldPacing, TheWatchdogTicksOnceASecondWhileTheLinkIsSilent) {
    DebugHooks::enabled = true;
    makeAndStart();
    world->placing = World::Placing(Food::all().front());  // keeps the link at 60
    sim.advance(0.5);
    ASSERT_TRUE(world->displayLink);
    // With the link silenced, only the watchdog can tick: 10 s in 0.05 s steps should give 9 or 10
    // ticks.
    sim.setLinkSilent(true);
    const std::size_t before = world->tickIntervals.size();
    sim.advance(10, 0.05);
    const std::size_t ticks = world->tickIntervals.size() - before;
    EXPECT_GE(ticks, 9u);
    EXPECT_LE(ticks, 10u);
    // The first tick after silencing is skipped because its interval runs from the link's last
    // tick; each later gap is 1 s give or take one 0.05 s step.
    for (std::size_t i = before + 1; i < world->tickIntervals.size(); ++i)
        EXPECT_NEAR(world->tickIntervals[i], 1.0, 0.06);
}

// Hiding is requested while the link is driving, so the switch to the 1 s hidden timer happens
// inside the link's own tick; afterwards no link, no watchdog and no link range may remain.
TEST_F(WorldPacing, HidingFromInsideTheLinksTickReplacesTheLinkCleanly) {
    makeAndStart();
    world->placing = World::Placing(Food::all().front());
    sim.advance(0.5);
    ASSERT_TRUE(world->displayLink);
    world->setHidden(sim.now() + 600s);
    sim.advance(0.1);  // the link's own tick drops the link and starts the 1 s timer
    EXPECT_FALSE(world->displayLink);
    EXPECT_FALSE(world->watchdog);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0);
    EXPECT_TRUE(sim.scheduler().linkRanges().empty());
}

// An empty subclass, so the time-step tests report under their own name.
class WorldTimeStep : public WorldFixture {};

// Gaps up to 0.2 s pass through unchanged; any longer gap becomes 0.05 s, not 0.2 s.
TEST_F(WorldTimeStep, ClampTable) {
    EXPECT_EQ(World::clampStep(0.2), 0.2);
    EXPECT_EQ(World::clampStep(0.21), 0.05);
    EXPECT_EQ(World::clampStep(3.0), 0.05);
    EXPECT_EQ(World::clampStep(1.0 / 60.0), 1.0 / 60.0);
    // What a 0.2 s gap looks like on a clock far from zero: it clamps.
    EXPECT_EQ(World::clampStep(1000.2 - 1000.0), 0.05);
}

TEST_F(WorldTimeStep, AThreeSecondGapAddsOneTwentieth) {
    makeAndStart();
    sim.advance(0.5);
    const double before = world->time;
    // Moving lastTick 3 s back in media time makes the next tick see a gap of about 3 s plus one
    // interval, which clamps to 0.05.
    world->lastTick = sim.mediaTime() - 3;
    sim.advance(world->timerInterval, world->timerInterval);
    EXPECT_DOUBLE_EQ(world->time - before, 0.05);
}

// While hidden, ticks come about once a second but world time and the fast sensor pass both stand
// still; once 600 s of 1 s steps carry it past the hidden time, hiddenUntil is cleared, time and
// sensors move again and the interval drops below 1 s.
TEST_F(WorldTimeStep, HiddenTicksOnceASecondWithTimeFrozenAndSensorsUnread) {
    makeAndStart();
    sim.advance(1);
    world->setHidden(sim.now() + 10min);
    sim.advance(0.5);
    const double frozen = world->time;
    const double lastFast = world->sensors.lastFast;
    DebugHooks::enabled = true;
    const std::size_t before = world->tickIntervals.size();
    sim.advance(30, 0.1);
    EXPECT_EQ(world->time, frozen);
    EXPECT_EQ(world->sensors.lastFast, lastFast);
    EXPECT_DOUBLE_EQ(world->timerInterval, 1.0);
    EXPECT_NEAR(double(world->tickIntervals.size() - before), 30, 1);

    sim.advance(600, 1);
    EXPECT_FALSE(world->hiddenUntil);
    EXPECT_GT(world->time, frozen);
    EXPECT_NE(world->sensors.lastFast, lastFast);
    EXPECT_LT(world->timerInterval, 1.0);
}

// Sleeping screens pause the world: time freezes and no tick intervals are recorded, yet the sound
// engine still gets idle calls stamped with the current media time (within 0.2 s).
TEST_F(WorldTimeStep, PausedTicksOnlyLetTheSoundIdle) {
    DebugHooks::enabled = true;
    makeAndStart();
    sim.advance(1);
    sim.fireScreensSlept();
    EXPECT_TRUE(world->paused);
    const double frozen = world->time;
    const std::size_t stats = world->tickIntervals.size();
    const std::size_t idles = sound->idleTimes.size();
    sim.advance(5);
    EXPECT_EQ(world->time, frozen);
    EXPECT_EQ(world->tickIntervals.size(), stats);
    EXPECT_GT(sound->idleTimes.size(), idles);
    EXPECT_NEAR(sound->idleTimes.back(), sim.mediaTime(), 0.2);
}

// On wake lastTick is set to the wake's media time, so the 100 s of sleep does not enter the step
// and the next step is exactly one interval.
TEST_F(WorldTimeStep, AWakeStartsTheNextStepFromTheWake) {
    makeAndStart();
    sim.advance(1);
    sim.fireScreensSlept();
    sim.advance(100);
    sim.fireScreensWoke();
    EXPECT_FALSE(world->paused);
    EXPECT_EQ(world->lastTick, sim.mediaTime());
    const double before = world->time;
    const double interval = world->timerInterval;
    sim.advance(interval, interval);
    EXPECT_NEAR(world->time - before, interval, 1e-9);
}

// An empty subclass, so the once-a-second tests report under their own name.
class WorldEverySecond : public WorldFixture {};

TEST_F(WorldEverySecond, CompanyGrowsByTheGatheredSeconds) {
    makeAndStart();
    waitForCat();
    sim.advance(0.5);
    world->companySeconds = 0;
    // A full second already gathered makes the very next tick run the once-a-second pass; company
    // then grows by everything gathered, 1 s plus that tick's dt, not by a flat second.
    world->secondAccumulator = 1.0;
    const double before = world->time;
    sim.advance(world->timerInterval, world->timerInterval);
    const double dt = world->time - before;
    ASSERT_GT(dt, 0);
    EXPECT_DOUBLE_EQ(world->companySeconds, 1.0 + dt);
}

TEST_F(WorldEverySecond, NoCompanyWhileTheUserIsIdle) {
    makeAndStart();
    waitForCat();
    // 61 s of user idle; the first 2 s let the once-a-second pass read it before company is reset
    // and watched for 3 s.
    sim.facts.idleSeconds = 61;
    sim.advance(2);
    world->companySeconds = 0;
    sim.advance(3);
    EXPECT_EQ(world->companySeconds, 0);
}

// 601 s idle marks the user away; 30 s idle is not yet a return, while 4 s idle clears wasAway and
// raises welcomeBack.
TEST_F(WorldEverySecond, AwayAfterTenMinutesIdleThenWelcomeBack) {
    makeAndStart();
    sim.facts.idleSeconds = 601;
    sim.advance(2.5);
    EXPECT_TRUE(world->wasAway);
    EXPECT_FALSE(world->welcomeBack);
    sim.facts.idleSeconds = 30;
    sim.advance(2.5);
    EXPECT_TRUE(world->wasAway);
    sim.facts.idleSeconds = 4;
    sim.advance(2.5);
    EXPECT_FALSE(world->wasAway);
    EXPECT_TRUE(world->welcomeBack);
}

TEST_F(WorldEverySecond, TheDayRollsOverInTheLocalCalendar) {
    makeAndStart();  // 2026-03-05 12:00 UTC
    EXPECT_EQ(store->state().day, "2026-03-05");
    store->mutate([](GameState& s) {
        s.findsToday = 3;
        s.earnedToday["treat"] = 4;
    });
    sim.advance(2);
    EXPECT_EQ(store->state().findsToday, 3);
    // A +13 h offset moves local time from noon UTC past midnight, so the next once-a-second pass
    // starts a new local day and resets the day's finds and earnings.
    sim.facts.utcOffset = 13h;  // past midnight somewhere east
    sim.advance(1.5);
    EXPECT_EQ(store->state().day, "2026-03-06");
    EXPECT_EQ(store->state().findsToday, 0);
    EXPECT_TRUE(store->state().earnedToday.empty());
}

TEST_F(WorldEverySecond, SavesEveryThirtySecondsOfMediaTime) {
    // A known cat: meeting a stray would save on arrival.
    giveCat();
    makeAndStart();
    const Date never = store->lastSave();
    // After 29 s of media time nothing is written yet; by 32 s the first periodic save has
    // happened.
    sim.advance(29);
    EXPECT_EQ(store->lastSave(), never);
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    sim.advance(3);
    const Date first = store->lastSave();
    EXPECT_NE(first, never);
    EXPECT_TRUE(std::filesystem::exists(savePath()));

    // Setting the wall clock back an hour does not stop the periodic save.
    sim.setNow(sim.now() - 1h);
    // lastSave stamps wall time, so after the clock goes back an hour the next save is earlier
    // than the first, which shows the period is counted in media time.
    const Date setBack = store->lastSave();
    sim.advance(28);  // the ticks' phase moves the once-a-second step by up to a second
    EXPECT_EQ(store->lastSave(), setBack);
    sim.advance(4);
    EXPECT_NE(store->lastSave(), setBack);
    EXPECT_LT(store->lastSave(), first);
}

// Sleeping screens save at once; a 599 s sleep does not count as away and clears screensSleptAt on
// wake, while a 601 s sleep does count.
TEST_F(WorldEverySecond, ScreenSleepSavesAndALongOneCountsAsAway) {
    makeAndStart();
    sim.fireScreensSlept();
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    sim.advance(599, 1);
    sim.fireScreensWoke();
    EXPECT_FALSE(world->wasAway);
    EXPECT_FALSE(world->screensSleptAt);

    sim.fireScreensSlept();
    sim.advance(601, 1);
    sim.fireScreensWoke();
    EXPECT_TRUE(world->wasAway);
}

// Over 10.02 s the callback should run about once a second; 9 to 11 allows for where the ticks
// fall.
TEST_F(WorldEverySecond, StateChangedIsCalledOnceASecond) {
    makeAndStart();
    int calls = 0;
    world->stateChanged = [&calls] { ++calls; };
    sim.advance(0.5);
    calls = 0;
    sim.advance(10.02);
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 11);
}

// The save's cat starts with no mind; with the cat kept away, 5 s of ticks give it one that
// differs from a default Mind().
TEST_F(WorldEverySecond, NeedsDriftWhileTheCatIsAway) {
    giveCat();
    makeAndStart();
    world->returnAt = 1e9;
    ASSERT_FALSE(store->state().cat->mind);
    sim.advance(5);
    ASSERT_TRUE(store->state().cat->mind);
    EXPECT_NE(*store->state().cat->mind, Mind());
}
