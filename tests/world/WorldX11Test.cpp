#include <gtest/gtest.h>

#include <filesystem>

#include "PrivatePulse.h"
#include "devtools/DebugHooks.h"
#include "model/Food.h"
#include "support/X11WorldFixture.h"

namespace {

namespace fs = std::filesystem;

// A world on the real X11 desktop of a private X server, with a recording sound engine. Each
// test makes the world itself: the desktop reads PULSE_SERVER as it is made.
class WorldX11Test : public X11WorldFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDesktop());
        debugWas = DebugHooks::enabled;
        DebugHooks::enabled = true;  // the world keeps its tick intervals
    }

    void TearDown() override {
        X11WorldFixture::TearDown();
        DebugHooks::enabled = debugWas;
    }

    bool debugWas = false;
};

// The screen saver stands in for sleeping displays (Xvfb has no DPMS). The recording sound
// engine hears every tick: the tick lets the sound idle before anything else, paused or not.
TEST_F(WorldX11Test, OnlyTheWatchdogTicksWhileTheScreensSleep) {
    ASSERT_NO_FATAL_FAILURE(makeWorld());
    world->start();
    world->placing = World::Placing(Food::all().front());  // keeps the link at 60
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return world->displayLink && world->tickIntervals.size() > 20; }));

    ASSERT_EQ(display->run({"xset", "s", "activate"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return world->paused; }, 5));
    EXPECT_TRUE(fs::exists(root / "save.json"));  // the sleep saved
    ASSERT_TRUE(world->displayLink);               // kept, standing still
    ASSERT_TRUE(world->watchdog);
    const std::size_t asleep = sound->idleTimes.size();
    wait(3.2);
    const std::size_t ticks = sound->idleTimes.size() - asleep;
    // The watchdog ticks about once a second; a starved event loop on a loaded machine may see
    // fewer, never more. A link at 60 would have ticked about 190 times.
    EXPECT_GE(ticks, 1u);
    EXPECT_LE(ticks, 4u);
    for (std::size_t i = asleep + 1; i < sound->idleTimes.size(); ++i)
        EXPECT_GT(sound->idleTimes[i] - sound->idleTimes[i - 1], 0.5);

    ASSERT_EQ(display->run({"xset", "s", "reset"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !world->paused; }, 5));
    const std::size_t awake = world->tickIntervals.size();
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return world->tickIntervals.size() > awake + 20; }, 10));
}

TEST_F(WorldX11Test, AChangedDefaultOutputReachesTheSoundEngine) {
    PrivatePulse server;
    ASSERT_TRUE(server.start());
    ASSERT_NO_FATAL_FAILURE(makeWorld());
    world->start();
    // Connected, and the first answer (which only records the output) is in.
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return desktop->audio().outputRunning.has_value(); }, 8));
    wait(0.5);
    EXPECT_EQ(sound->configurationChanges, 0);

    ASSERT_EQ(PrivatePulse::run({"pactl", "set-default-sink", "two"}), 0);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return sound->configurationChanges > 0; }, 8));
    wait(0.5);
    EXPECT_EQ(sound->configurationChanges, 1);
    world->stop();
    world.reset();
    desktop.reset();  // off the server before it ends
}

} // namespace
