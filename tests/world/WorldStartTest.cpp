/*
 * Drives a World built by WorldFixture against the simulated platform to check start-up, the
 * timing of the first arrival, the cat's drawing layer, stopping, teardown and the screen geometry
 * helpers. Each test builds the world with make() or makeAndStart(), then moves simulated time
 * with sim.advance so the world's timers and display link fire. It then reads results off the
 * world, the store, the fake renderer and sound engine, and the simulated overlays. Tests that
 * loop reset world and store on each pass, so every pass starts from a fresh save or from a given
 * cat.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "behaviour/CatActor.h"
#include "model/CatCoats.h"
#include "support/OffscreenGui.h"
#include "world/WorldFixture.h"

using namespace std::chrono_literals;

namespace {

// Builds a screen whose visible area may be smaller than its frame, as a dock or top panel leaves
// it, with an optional backing scale.
platform::ScreenInfo screen(Rect frame, Rect visible, double scale = 1) { return {frame, visible, scale}; }

// A screen whose visible area is its whole frame, at backing scale 1.
platform::ScreenInfo screen(Rect frame) { return {frame, frame, 1}; }

} // namespace

class WorldStart : public WorldFixture {};

TEST_F(WorldStart, PreparesTheRendererAndAppliesSoundSettings) {
    // The settings change between make and start, so the sound values checked below can only have
    // been pushed by start itself.
    make();
    store->mutate([](GameState& s) {
        s.settings.soundOn = false;
        s.settings.volume = 0.2;
    });
    world->start();
    world->start();  // a second start changes nothing
    // The fake renderer counts its preparations, so a count of 1 shows the second start returned
    // before preparing again.
    EXPECT_EQ(renderer->prepared, 1);
    EXPECT_FALSE(Sound::shared().enabled);
    EXPECT_FLOAT_EQ(Sound::shared().volume, 0.2f);
    EXPECT_EQ(sim.listenerCount(), 2u);  // the sensors' and the world's
    // Start puts up exactly one overlay, already shown and letting clicks pass through.
    ASSERT_EQ(sim.liveOverlays().size(), 1u);
    EXPECT_TRUE(sim.liveOverlays()[0]->shown);
    EXPECT_TRUE(sim.liveOverlays()[0]->clickThrough);
}

TEST_F(WorldStart, HushesInCallsAndHearsOutputChanges) {
    makeAndStart();
    // Half-second steps let the world's periodic checks run between each change, since hushing is
    // not applied on the event itself.
    sim.advance(0.5);
    EXPECT_FALSE(Sound::shared().hushed);
    // A front-app change to a call application hushes sound at the next check; turning
    // quietInCalls off lifts the hush with no app change at all.
    sim.fireFrontAppChanged(platform::FrontApp{77, "us.zoom.Zoom"});
    sim.advance(0.5);
    EXPECT_TRUE(Sound::shared().hushed);
    store->mutate([](GameState& s) { s.settings.quietInCalls = false; });
    sim.advance(0.5);
    EXPECT_FALSE(Sound::shared().hushed);

    // An audio output change reaches the sound engine as exactly one configuration change.
    sim.fireAudioOutputChanged();
    EXPECT_EQ(sound->configurationChanges, 1);
}

TEST_F(WorldStart, TheOwnEngineCountsAsOwnAudio) {
    makeAndStart();
    // Flipping the fake engine's flag after start shows the sensors read own-audio activity from
    // the engine each time, not from a value taken at start.
    sound->running = true;
    EXPECT_TRUE(world->sensors.ownAudioActive());
    sound->running = false;
    EXPECT_FALSE(world->sensors.ownAudioActive());
}

TEST_F(WorldStart, FirstArrivalAfterFiveSecondsOnAFirstLaunch) {
    makeAndStart();
    // With no saved cat the first return is fixed at 5 s: nothing has come at 4.5 s, and the actor
    // exists by 6 s.
    EXPECT_EQ(world->returnAt, 5);
    sim.advance(4.5);
    EXPECT_FALSE(world->actor);
    sim.advance(1.5);
    ASSERT_TRUE(world->actor);
    // A stray, met and saved, walking in from beyond an edge of the first screen.
    ASSERT_TRUE(store->state().cat);
    // The stray met on arrival is saved at once, so the save file already exists.
    EXPECT_TRUE(std::filesystem::exists(savePath()));
    const Rect visible = world->screens.front().visible;
    // The arrival starts outside the first screen's visible x range, on either side.
    EXPECT_TRUE(world->actor->pos.x < visible.minX() || world->actor->pos.x > visible.maxX());
    EXPECT_EQ(world->actor->motion, CatActor::Motion::grounded);
    EXPECT_TRUE(world->actor->surface.isGround());
}

// The renderer prepares on its own thread while the world runs: a cat due before the mesh is
// ready comes as soon as it is.
TEST_F(WorldStart, TheFirstArrivalWaitsForTheRendererToPrepare) {
    // The renderer reports itself unready, so even at 9 s, well past the 5 s return, no actor and
    // no stored cat exist; once it is ready a little over a second brings the cat.
    renderer->stillPreparing = true;
    makeAndStart();
    sim.advance(9);
    EXPECT_FALSE(world->actor);
    EXPECT_FALSE(store->state().cat);
    renderer->stillPreparing = false;
    sim.advance(1.1);
    EXPECT_TRUE(world->actor);
}

TEST_F(WorldStart, LaterLaunchesArriveWithinThreeToTwelveSeconds) {
    // Fixed seeds make the random return repeatable; giving the store a cat makes each pass a
    // later launch, whose return must land between 3 and 12 s.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SystemRandomOverride fixed(seed);
        store.reset();
        giveCat();
        makeAndStart();
        EXPECT_GE(world->returnAt, 3);
        EXPECT_LE(world->returnAt, 12);
        world.reset();
    }
}

TEST_F(WorldStart, TheArrivingCatCallsStateChanged) {
    makeAndStart();
    int calls = 0;
    world->stateChanged = [&calls] { ++calls; };
    // A return time of 0 makes the arrival due at once; 1.1 s covers the arrival and at least one
    // once-a-second step.
    world->returnAt = 0;
    sim.advance(1.1);
    ASSERT_TRUE(world->actor);
    EXPECT_GE(calls, 2);  // the arrival and the once-a-second step
}

TEST_F(WorldStart, TheCatReachesTheFrontPanelAtZTwenty) {
    giveCat();
    store->mutate([](GameState& s) {
        // Pet scale 1 and a real coat fix the cat's size and make it drawable, so its layer
        // appears.
        s.settings.petScale = 1;
        s.cat->dna.coat = CatCoats::all().front().coat;  // a cat without a coat is never drawn
    });
    makeAndStart();
    waitForCat();
    // Arrivals start beyond the screen's edge: bring it in where the panel shows it.
    world->actor->pos = {720, world->screens.front().visible.minY()};
    world->actor->lastX = 720;
    // One tenth of a second lets a frame run and draw the cat's layer.
    sim.advance(0.1);
    const CatActor& cat = *world->actor;
    auto panels = sim.liveOverlays();
    ASSERT_EQ(panels.size(), 1u);
    const auto& layers = panels[0]->layers;
    auto found = layers.find(cat.petKey);
    ASSERT_NE(found, layers.end());
    EXPECT_EQ(found->second.z, 20);
    ASSERT_TRUE(found->second.image);
    const double size = cat.size();
    EXPECT_NEAR(size, 93.96, 1e-9);  // a teen at pet scale 1
    const Rect frame = world->screens.front().frame;
    // The cat's image on its canvas of 3.1 body sizes, cut to 576 pixels at scale 2,
    // where the image was asked for: under the cat, which walks on meanwhile.
    EXPECT_EQ(found->second.image->width(), 576);
    EXPECT_EQ(found->second.localFrame,
              (Rect{cat.catFrameOrigin.x - frame.minX(), cat.catFrameOrigin.y - frame.minY(), 288, 288}));
    // The canvas is centred on the cat: its origin plus half of 288 lies within 5 points of the
    // cat's x.
    EXPECT_NEAR(cat.catFrameOrigin.x + 144, cat.pos.x, 5);
    // Clicks still pass through everywhere.
    EXPECT_TRUE(panels[0]->clickThrough);
    // A mouse down over the panel returns false, so nothing takes the click.
    EXPECT_EQ(sim.mouseDown({720, 20}), false);
}

TEST_F(WorldStart, ASecondStopDoesNothing) {
    makeAndStart();
    sim.advance(1);
    world->stop();
    // Stop drops the timer, display link and watchdog; a second stop after 40 more seconds must
    // neither save again nor move world time.
    EXPECT_FALSE(world->timer);
    EXPECT_FALSE(world->displayLink);
    EXPECT_FALSE(world->watchdog);
    const Date saved = store->lastSave();
    ASSERT_TRUE(std::filesystem::exists(savePath()));
    const double frozen = world->time;
    sim.advance(40);
    world->stop();
    EXPECT_EQ(store->lastSave(), saved);
    EXPECT_EQ(world->time, frozen);
}

TEST_F(WorldStart, NoCallbackReachesADestroyedWorld) {
    // A hundred worlds are made, started and destroyed in turn, a third of them while placing
    // food; afterwards no timer, link range or listener may remain, and the screen events and time
    // fired later must reach no freed world.
    store = std::make_unique<GameStore>(savePath(), [this] { return wallNow(); });
    for (int i = 0; i < 100; ++i) {
        auto w = std::make_unique<World>(*store, sim);
        w->start();
        if (i % 3 == 0) w->placing = World::Placing(Food::all().front());
        // i % 7 * 0.02 runs from 0 to 0.12 s in 0.01 s steps, so some worlds are destroyed before
        // their first tick.
        sim.advance(i % 7 * 0.02, 0.01);
    }
    EXPECT_EQ(sim.scheduler().timerCount(), 0u);
    EXPECT_TRUE(sim.scheduler().linkRanges().empty());
    EXPECT_EQ(sim.listenerCount(), 0u);
    sim.advance(5);
    sim.fireScreensChanged();
    sim.fireScreensSlept();
    sim.fireScreensWoke();
}

class WorldGeometry : public WorldFixture {};

TEST_F(WorldGeometry, DefaultScaleTable) {
    struct Row {
        std::vector<platform::ScreenInfo> screens;
        double scale;
    };
    // The rows agree with the tallest screen's height over 1080, kept between 1 and 1.7: 2160
    // gives 1.7 rather than 2, 900 gives 1, and 1620 gives 1.5.
    const std::vector<Row> rows{
        {{screen({0, 0, 3840, 2160})}, 1.7},
        {{screen({0, 0, 1920, 1200})}, 1200.0 / 1080.0},
        {{screen({0, 0, 1440, 900})}, 1},
        {{}, 1},
        {{screen({0, 0, 1440, 900}), screen({1440, 0, 1920, 1620})}, 1.5},
    };
    for (const Row& row : rows) EXPECT_EQ(World::defaultScale(row.screens), row.scale);
}

TEST_F(WorldGeometry, StartSetsThePetScaleOnlyWithoutACat) {
    // On a first launch start writes the default scale for a 3840 x 2160 screen into settings;
    // with a saved cat the user's 1.3 is kept.
    sim.facts.screens = {screen({0, 0, 3840, 2160})};
    makeAndStart();
    EXPECT_EQ(store->state().settings.petScale, 1.7);
    world.reset();
    store.reset();

    giveCat();
    store->mutate([](GameState& s) { s.settings.petScale = 1.3; });
    makeAndStart();
    EXPECT_EQ(store->state().settings.petScale, 1.3);
}

TEST_F(WorldGeometry, ScreenFrameTable) {
    make();
    // b begins exactly at a's right edge at x 1000, while c leaves a 200-point gap from 1000 to
    // 1200.
    const Rect a{0, 0, 1000, 800}, b{1000, 0, 800, 600}, c{1200, 0, 800, 600};
    struct Row {
        std::vector<platform::ScreenInfo> screens;
        Point p;
        Rect expected;
    };
    const std::vector<Row> rows{
        {{screen(a), screen(b)}, {500, 400}, a},              // inside
        {{screen(a), screen(b)}, {1000, 100}, b},             // on a's max edge, inside b
        {{screen(a), screen(c)}, {1000, 100}, a},             // on a's max edge, nothing holds it
        {{screen(a), screen(c)}, {1150, 100}, c},             // in the gap, nearer c
        {{screen(a), screen(c)}, {1100, 100}, a},             // in the gap, a tie: the earlier
        {{}, {5000, 5000}, Rect{0, 0, 1000, 800}},            // no screens: bounds
        {{screen(c)}, {-500, 9000}, c},                       // one screen
    };
    for (const Row& row : rows) {
        world->screens = row.screens;
        EXPECT_EQ(world->screenFrame(row.p), row.expected) << row.p.x << "," << row.p.y;
    }
}

TEST_F(WorldGeometry, BoundsKeepASideDockAndCutTheTopPanel) {
    // With no screens the bounds fall back to 1000 x 800; x follows the screen frames, so a side
    // dock's 70-point inset is kept, while y follows the visible areas, so a top panel's 25 points
    // are cut.
    EXPECT_EQ(World::boundsOf({}), (Rect{0, 0, 1000, 800}));
    EXPECT_EQ(World::boundsOf({screen({0, 0, 1440, 900}, {70, 0, 1370, 875})}), (Rect{0, 0, 1440, 875}));
    EXPECT_EQ(World::boundsOf({screen({0, 0, 1440, 900}, {0, 40, 1440, 835}),
                               screen({1440, 100, 1000, 700}, {1440, 100, 950, 670})}),
              (Rect{0, 40, 2440, 835}));
}

TEST_F(WorldGeometry, RenderScale) {
    make();
    // The fixture's screens give 2; the scale follows the highest backing scale and is never below
    // 1, so 0.5 gives 1 and adding a 3x screen gives 3.
    EXPECT_EQ(world->renderScale(), 2);
    world->screens = {screen({0, 0, 100, 100}, {0, 0, 100, 100}, 0.5)};
    EXPECT_EQ(world->renderScale(), 1);
    world->screens.push_back(screen({100, 0, 100, 100}, {100, 0, 100, 100}, 3));
    EXPECT_EQ(world->renderScale(), 3);
}

TEST_F(WorldGeometry, SupportYSkipsTopsAboveAndBeside) {
    // A 400 x 300 window whose top is at y 500 (the screen is 900 tall), spanning x 100 to 500.
    platform::RawWindow w;
    w.id = 7;
    w.layer = 0;
    // A top of y 400 in top-left server coordinates becomes 900 - 400 = 500 in the world's
    // coordinates, as the tracker's platform shows.
    w.serverBounds = Rect{100, 400, 400, 300};
    w.alpha = 1;
    w.pid = 99;
    w.owner = "Editor";
    sim.facts.windowList = std::vector<platform::RawWindow>{w};
    makeAndStart();
    ASSERT_EQ(world->tracker.platforms().size(), 1u);
    EXPECT_EQ(world->tracker.platforms()[0].y, 500);
    // The second argument is the x checked against the window's span from 100 to 500; a result of
    // 0 means nothing supports the point.
    EXPECT_EQ(world->supportY({300, 600}, 300), 500);
    EXPECT_EQ(world->supportY({300, 500}, 300), 500);   // a top at p.y counts
    EXPECT_EQ(world->supportY({300, 450}, 300), 0);     // a top above p.y does not
    EXPECT_EQ(world->supportY({300, 600}, 501), 0);     // the span ends 1 point left of x
    EXPECT_EQ(world->supportY({300, 600}, 500), 500);
}

TEST_F(WorldGeometry, AScreenRebuildRescuesACatFarOffScreen) {
    makeAndStart();
    waitForCat();
    CatActor& cat = *world->actor;
    // 200 points left of the bounds is still left alone and grounded; at 221 the rebuild moves the
    // cat to the middle of the bounds, 100 below the top, airborne above the ground.
    cat.pos = {world->bounds.minX() - 200, 0};
    world->rebuildScreens();
    EXPECT_EQ(cat.pos.x, world->bounds.minX() - 200);
    EXPECT_EQ(cat.motion, CatActor::Motion::grounded);

    cat.pos = {world->bounds.minX() - 221, 0};
    world->rebuildScreens();
    EXPECT_EQ(cat.pos, (Point{world->bounds.midX(), world->bounds.maxY() - 100}));
    EXPECT_EQ(cat.motion, CatActor::Motion::airborne);
    EXPECT_TRUE(cat.surface.isGround());
}

TEST_F(WorldGeometry, UnpluggingTheCatsScreenDropsItOntoWhatIsLeft) {
    // The cat stands at x 2500 on the second screen; once that screen is gone it lands at (720,
    // 775): the middle of the 1440-wide screen, 100 below its visible top of 875.
    sim.facts.screens = {screen({0, 0, 1440, 900}, {0, 0, 1440, 875}), screen({1440, 0, 1920, 1080})};
    makeAndStart();
    waitForCat();
    world->actor->pos = {2500, 0};
    sim.facts.screens.pop_back();
    sim.fireScreensChanged();
    EXPECT_EQ(world->actor->pos, (Point{720, 775}));
    EXPECT_EQ(sim.liveOverlays().size(), 1u);
}

TEST_F(WorldGeometry, UpdateMouseKeepsTheLastEightSamples) {
    makeAndStart();
    world->placing = World::Placing(Food::all().front());  // one tick every 1/60 s
    sim.advance(0.2);
    // Twenty pointer moves 0.05 s apart end at x 290; only the last eight samples are kept, rising
    // in time, the newest stamped with the last tick.
    for (int i = 0; i < 20; ++i) {
        sim.facts.pointer.pos = {100.0 + 10 * i, 200};
        sim.advance(0.05);
    }
    EXPECT_EQ(world->mouse, (Point{290, 200}));
    ASSERT_EQ(world->mouseHistory.size(), 8u);
    EXPECT_EQ(world->mouseHistory.back().p, world->mouse);
    EXPECT_EQ(world->mouseHistory.back().t, world->lastTick);
    for (std::size_t i = 1; i < world->mouseHistory.size(); ++i)
        EXPECT_GT(world->mouseHistory[i].t, world->mouseHistory[i - 1].t);
    // Moves of 10 points per 0.05 s are 200 points a second, well above 50.
    EXPECT_GT(world->mouseSpeed, 50);

    // debugMouse takes the place of the pointer reading on the next ticks.
    world->debugMouse = Point{5, 5};
    sim.advance(0.5);
    EXPECT_EQ(world->mouse, (Point{5, 5}));
}
