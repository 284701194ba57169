/*
 * Checks Sensors against a SimPlatform whose facts each test sets by hand. It covers the fast pass
 * (typing rate, idle seconds), the slow pass (hour, power, reduced motion, audio, app category),
 * how update chooses between the two passes, front-app changes, and the desktop events Sensors
 * listens to. Every test builds a fresh simulator and Sensors. The constructor reads the start
 * values at once, so facts set before it are history, and facts set after it appear on the next
 * pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/sim/SimPlatform.h"
#include "world/Sensors.h"

using platform::AudioFacts;
using platform::FrontApp;
using platform::SimPlatform;

namespace {

// Every time handed to update is measured from the simulator's start media time.
constexpr double t0 = SimPlatform::startMediaTime;

// The rate is a running blend, 0.7 of the old rate plus 0.3 of presses per second. For example, 12
// presses in 1 s gives 0.3 × 12 = 3.6, and each quiet second then multiplies it by 0.7, giving
// 2.52, 1.764 and 1.2348.
TEST(SensorsFast, TypingRateRisesAndDecays) {
    SimPlatform sim;
    sim.facts.keyDownCount = 40;  // pressed before the sensors existed: never counted
    Sensors sensors(sim);
    EXPECT_EQ(sensors.lastKeyCount, 40u);

    sensors.update(t0);  // the first fast pass, told 1 s, finds nothing new
    EXPECT_EQ(sensors.typingRate, 0);
    EXPECT_EQ(sensors.lastFast, t0);

    sim.facts.keyDownCount = 52;
    sensors.update(t0 + 1);
    EXPECT_NEAR(sensors.typingRate, 3.6, 1e-12);
    const double quiet[] = {2.52, 1.764, 1.2348};
    for (int i = 0; i < 3; ++i) {
        sensors.update(t0 + 2 + i);
        EXPECT_NEAR(sensors.typingRate, quiet[i], 1e-12) << "quiet second " << i + 1;
    }
}

// The first fast pass has no earlier pass to measure from, so it uses one second whatever the
// clock says.
TEST(SensorsFast, FirstPassIsToldOneSecond) {
    SimPlatform sim;
    Sensors sensors(sim);
    sim.facts.keyDownCount = 12;
    // The 12 presses are spread over 1 s, giving 0.3 × 12 = 3.6. Spread over 500 s they would give
    // almost 0.
    sensors.update(t0 + 500);  // long after start: still 1 s, not 1500 s
    EXPECT_NEAR(sensors.typingRate, 3.6, 1e-12);
}

TEST(SensorsFast, ElapsedAndCounterEdges) {
    struct Case {
        const char* name;
        std::uint32_t last;
        std::uint32_t now;
        double elapsed;
        double rate;  // from a rate of 0
    };
    // Worked numbers, starting from a rate of 0. 12 presses over 30 s give 0.3 × 0.4 = 0.12. A gap
    // under 0.2 s is raised to 0.2, so 12 / 0.2 = 60 and 0.3 × 60 = 18. A smaller new count,
    // whether from a reset or a wrap past the top, adds no presses. 0xFFFFFFFC − 0xFFFFFFF0 = 12
    // counts normally, giving 3.6.
    const Case cases[] = {
        {"30 s spreads the presses", 0, 12, 30, 0.12},
        {"0.1 s counts as 0.2 s", 0, 12, 0.1, 18},
        {"counter went backwards", 500, 20, 1, 0},
        {"counter wrapped", 0xFFFFFFF0u, 5, 1, 0},
        {"counter at the top", 0xFFFFFFF0u, 0xFFFFFFFCu, 1, 3.6},
    };
    for (const Case& c : cases) {
        SimPlatform sim;
        sim.facts.keyDownCount = c.last;
        Sensors sensors(sim);
        sim.facts.keyDownCount = c.now;
        sensors.updateFast(c.elapsed);
        EXPECT_NEAR(sensors.typingRate, c.rate, 1e-12) << c.name;
        // lastKeyCount follows the new reading even when that reading adds no presses, so the next
        // pass measures from it.
        EXPECT_EQ(sensors.lastKeyCount, c.now) << c.name;
    }
}

TEST(SensorsFast, IdleSecondsAndUnreadableFactsKeepTheirValues) {
    SimPlatform sim;
    Sensors sensors(sim);
    sim.facts.idleSeconds = 42.5;
    sim.facts.keyDownCount = 12;
    sensors.update(t0);
    EXPECT_EQ(sensors.idleSeconds, 42.5);
    EXPECT_NEAR(sensors.typingRate, 3.6, 1e-12);

    // An unreadable fact leaves the old value in place. For the key counter this means no decay of
    // the rate and no move of lastKeyCount.
    sim.facts.idleSeconds = std::nullopt;
    sim.facts.keyDownCount = std::nullopt;
    sensors.update(t0 + 1);
    EXPECT_EQ(sensors.idleSeconds, 42.5);
    EXPECT_NEAR(sensors.typingRate, 3.6, 1e-12);
    EXPECT_EQ(sensors.lastKeyCount, 12u);
}

TEST(SensorsCadence, FastEverySecondSlowEveryFive) {
    SimPlatform sim;
    Sensors sensors(sim);
    EXPECT_EQ(sensors.lastSlow, 0);  // the constructor's slow pass leaves it unset

    sensors.update(t0);  // so the first tick runs the slow pass again
    EXPECT_EQ(sensors.lastSlow, t0);

    sim.facts.onBattery = true;
    sim.facts.idleSeconds = 3;
    // Only 0.99 s have passed since the last fast pass, so the pass is skipped and the idle time
    // set above is not read yet.
    sensors.update(t0 + 0.99);
    EXPECT_EQ(sensors.idleSeconds, 0);
    sensors.update(t0 + 1);
    EXPECT_EQ(sensors.idleSeconds, 3);
    // Battery state is read only by the slow pass, which runs five seconds after the previous one,
    // so it stays false until t0 + 5.
    for (double t = t0 + 2; t < t0 + 5; t += 1) {
        sensors.update(t);
        EXPECT_FALSE(sensors.onBattery) << t - t0;
    }
    sensors.update(t0 + 5);
    EXPECT_TRUE(sensors.onBattery);
    EXPECT_EQ(sensors.lastSlow, t0 + 5);
    EXPECT_EQ(sensors.lastFast, t0 + 5);
}

TEST(SensorsSlow, StartValuesComeFromTheDesktop) {
    SimPlatform sim;
    sim.setNow(SimPlatform::defaultWallStart() + std::chrono::hours{9});  // 21:00 UTC
    // The wall clock reads 21:00 UTC, and the two-hour offset makes the local hour 23.
    sim.facts.utcOffset = std::chrono::hours{2};
    sim.facts.reduceMotion = true;
    sim.facts.onBattery = true;
    sim.facts.audio = {true, true, false, false};
    // This app id falls in the call category.
    sim.facts.frontApp = FrontApp{77, "io.github.Zoom"};
    Sensors sensors(sim);
    EXPECT_EQ(sensors.hour, 23);
    EXPECT_TRUE(sensors.reduceMotion);
    EXPECT_TRUE(sensors.onBattery);
    EXPECT_TRUE(sensors.audioRunning);
    EXPECT_TRUE(sensors.micInUse);
    EXPECT_EQ(sensors.category, AppCategory::call);
}

TEST(SensorsSlow, UnreadableFactsKeepTheirValues) {
    SimPlatform sim;
    sim.facts.reduceMotion = true;
    sim.facts.onBattery = true;
    Sensors sensors(sim);
    sim.facts.reduceMotion = std::nullopt;
    sim.facts.onBattery = std::nullopt;
    sensors.updateSlow();
    EXPECT_TRUE(sensors.reduceMotion);
    EXPECT_TRUE(sensors.onBattery);
    // updatePower reads the power fact by itself, without the rest of the slow pass.
    sim.facts.onBattery = false;
    sensors.updatePower();
    EXPECT_FALSE(sensors.onBattery);
}

// AudioFacts holds, in order: output running, another app taking input, default input running, and
// input is the output device. The first three may be unreadable.
TEST(SensorsSlow, AudioDecisionTable) {
    struct Case {
        const char* name;
        AudioFacts facts;
        bool ownEngine;
        bool audio;
        bool mic;
    };
    const std::optional<bool> none;
    // Audio counts as running only when the output runs and the own engine does not. For the
    // microphone, a readable per-process answer decides alone. Otherwise it takes a busy default
    // input that is not also the output device.
    const Case cases[] = {
        {"output unreadable, input busy", {none, none, true, false}, false, false, true},
        {"output unreadable, input idle", {none, none, false, false}, false, false, false},
        {"output unreadable, input unreadable", {none, none, none, false}, false, false, false},
        {"output running", {true, false, false, false}, false, true, false},
        {"output running, own engine runs", {true, false, false, false}, true, false, false},
        {"output silent", {false, false, false, false}, false, false, false},
        {"per-process true wins over an idle input", {false, true, false, false}, false, false, true},
        {"per-process false wins over a busy input", {false, false, true, false}, false, false, false},
        {"per-process true wins over a headset", {false, true, true, true}, false, false, true},
        {"per-process unknown: input busy", {false, none, true, false}, false, false, true},
        {"per-process unknown: input idle", {false, none, false, false}, false, false, false},
        {"per-process unknown: input is the output device", {true, none, true, true}, false, true, false},
    };
    for (const Case& c : cases) {
        SimPlatform sim;
        Sensors sensors(sim);
        // This hook lets a case claim that the program's own sound is what keeps the output
        // running.
        sensors.ownAudioActive = [&c] { return c.ownEngine; };
        sim.facts.audio = c.facts;
        sensors.updateSlow();
        EXPECT_EQ(sensors.audioRunning, c.audio) << c.name;
        EXPECT_EQ(sensors.micInUse, c.mic) << c.name;
        EXPECT_EQ(Sensors::micIsRecording(c.facts), c.mic) << c.name;
    }
}

// The front app's id sets the category, but a window of the program's own pid, or no front app at
// all, leaves the last category in place.
TEST(SensorsFront, OwnWindowsAndNoneKeepThePreviousCategory) {
    SimPlatform sim;
    sim.facts.ownPid = 4242;
    Sensors sensors(sim);
    EXPECT_EQ(sensors.category, AppCategory::other);

    sensors.frontChanged(FrontApp{100, "org.gimp.gimp"});
    EXPECT_EQ(sensors.category, AppCategory::art);
    sensors.frontChanged(std::nullopt);
    EXPECT_EQ(sensors.category, AppCategory::art);
    sensors.frontChanged(FrontApp{4242, "mewbarrow.mewbarrow"});
    EXPECT_EQ(sensors.category, AppCategory::art);
    sensors.frontChanged(FrontApp{101, "io.github.kitty.kitty"});  // the hosting namespace names no kind
    EXPECT_EQ(sensors.category, AppCategory::code);
    // An empty app id is read normally and falls back to other.
    sensors.frontChanged(FrontApp{102, ""});
    EXPECT_EQ(sensors.category, AppCategory::other);
}

// Each Sensors adds one desktop listener and removes it when destroyed. Both kinds of wake call
// onWake, while sleep and audio-output events do not.
TEST(SensorsEvents, FrontChangesAndWakesArriveFromTheDesktop) {
    SimPlatform sim;
    int wakes = 0;
    {
        Sensors sensors(sim);
        EXPECT_EQ(sim.listenerCount(), 1u);
        sim.fireScreensWoke();  // no callback yet: nothing
        sensors.onWake = [&wakes] { ++wakes; };

        sim.fireFrontAppChanged(FrontApp{100, "spotify.spotify"});
        EXPECT_EQ(sensors.category, AppCategory::music);
        sim.fireScreensSlept();
        sim.fireAudioOutputChanged();
        EXPECT_EQ(wakes, 0);
        sim.fireScreensWoke();
        sim.fireSystemWoke();
        EXPECT_EQ(wakes, 2);
    }
    EXPECT_EQ(sim.listenerCount(), 0u);
    sim.fireSystemWoke();
    // The listener is gone with the sensors, so this wake reaches no callback.
    EXPECT_EQ(wakes, 2);
}

} // namespace
