/*
 * Tests SimPlatform, a simulated platform whose clocks move only when advance is called. Its
 * timers, frame links, listener events, overlay panels and window lookups are all driven by hand.
 * advance steps the media clock and runs what falls due in time order, so tests can count calls
 * exactly. The cases check ordering, handles created or destroyed inside callbacks, handles
 * outliving the platform, the clocks, event delivery, input routing through overlays and the
 * fallback for window info.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimPlatform.h"

using namespace platform;

namespace {

struct Event {
    std::string name;
    double at;
};

TEST(SimScheduler, TimersAndLinkFireInTimeOrder) {
    SimPlatform sim;
    const double t0 = sim.mediaTime();
    std::vector<Event> events;
    // The fast timer's 0.3 s interval gives calls at 0.3 through 1.8 s, six in two seconds; the
    // slow one's 1.0 s gives calls at 1.0 and 2.0.
    auto fast = sim.repeating(0.3, 0.045, [&] { events.push_back({"fast", sim.mediaTime() - t0}); });
    auto slow = sim.repeating(1.0, 0.15, [&] { events.push_back({"slow", sim.mediaTime() - t0}); });
    int frames = 0;
    auto link = sim.frameLink(30, 30, 30, [&] { ++frames; });
    ASSERT_NE(link, nullptr);

    // Two seconds in steps of 1/60 s; the 30 frame-per-second link should fire about 60 times, and
    // the bounds allow one fewer.
    sim.advance(2.0, 1.0 / 60);

    EXPECT_DOUBLE_EQ(sim.mediaTime() - t0, 2.0);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 60);
    int fastCount = 0, slowCount = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        ++(events[i].name == "fast" ? fastCount : slowCount);
        if (i > 0) {
            EXPECT_LE(events[i - 1].at, events[i].at);
        }
    }
    EXPECT_EQ(fastCount, 6);
    EXPECT_EQ(slowCount, 2);
    // The slow timer's first call at 1.0 s comes between the fast timer's third and fourth.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[3].name, "slow");
}

TEST(SimScheduler, EqualDueTimesFireInCreationOrder) {
    SimPlatform sim;
    std::string order;
    auto b = sim.repeating(0.5, 0, [&] { order += "b"; });
    auto a = sim.repeating(0.5, 0, [&] { order += "a"; });
    // Both timers fall due at 0.5 and 1.0 s; b was created first, so it runs first each time,
    // giving baba.
    sim.advance(1.0, 0.25);
    EXPECT_EQ(order, "baba");
}

TEST(SimScheduler, CallbacksMayCancelAndCreateHandles) {
    SimPlatform sim;
    int selfCalls = 0, otherCalls = 0, victimCalls = 0, childCalls = 0;
    std::unique_ptr<Timer> self, victim, child, maker;
    // Fires at 0.1 s and destroys its own handle, so it never fires again.
    self = sim.repeating(0.1, 0, [&] {
        ++selfCalls;
        self.reset();  // destroys the handle whose callback is running
    });
    victim = sim.repeating(0.5, 0, [&] { ++victimCalls; });
    // Fires at 0.2, 0.4, 0.6, 0.8 and 1.0 s, five calls; the first call cancels victim before its
    // 0.5 s.
    auto killer = sim.repeating(0.2, 0, [&] {
        ++otherCalls;
        victim.reset();
    });
    // Fires once at 0.3 s, cancels itself and creates a new timer from inside its callback; that
    // child then fires every 0.1 s.
    maker = sim.repeating(0.3, 0, [&] {
        maker.reset();
        child = sim.repeating(0.1, 0, [&] { ++childCalls; });
    });

    sim.advance(1.05, 0.01);

    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(victimCalls, 0);  // cancelled at 0.2 before its first call
    EXPECT_EQ(otherCalls, 5);
    EXPECT_EQ(childCalls, 7);   // made at 0.3, calls at 0.4 .. 1.0
    EXPECT_EQ(sim.scheduler().timerCount(), 2u);  // killer and child
}

TEST(SimScheduler, SilentLinksStopWhileTimersRun) {
    SimPlatform sim;
    int frames = 0, watchdog = 0;
    auto link = sim.frameLink(30, 60, 60, [&] { ++frames; });
    auto dog = sim.repeating(1.0, 0, [&] { ++watchdog; });
    // A silent link delivers no frames, yet timers keep running: the watchdog fires at 1, 2 and 3
    // s.
    sim.setLinkSilent(true);
    sim.advance(3.0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(watchdog, 3);
    sim.setLinkSilent(false);
    // Half a second at 60 frames per second gives about 30.
    sim.advance(0.5);
    EXPECT_NEAR(frames, 30, 1);  // no burst of the frames missed while silent
}

TEST(SimScheduler, LinkRecordsItsRangeAndFollowsIt) {
    SimPlatform sim;
    int frames = 0;
    auto link = sim.frameLink(30, 30, 30, [&] { ++frames; });
    ASSERT_EQ(sim.scheduler().linkRanges().size(), 1u);
    EXPECT_EQ(sim.scheduler().linkRanges()[0].preferred, 30.0f);
    // Changing the range updates the recorded range; steps of 1/120 s are fine enough to catch
    // each of the 60 frames a second.
    link->setRange(30, 60, 60);
    EXPECT_EQ(sim.scheduler().linkRanges()[0].max, 60.0f);
    sim.advance(1.0, 1.0 / 120);
    EXPECT_NEAR(frames, 60, 1);
    link.reset();
    EXPECT_TRUE(sim.scheduler().linkRanges().empty());
}

TEST(SimScheduler, NoLinkWithoutMainScreen) {
    SimPlatform sim;
    sim.facts.hasMainScreen = false;
    // A frame link needs a main screen and at least one listed screen; otherwise frameLink returns
    // null.
    EXPECT_EQ(sim.frameLink(30, 60, 60, [] {}), nullptr);
    sim.facts.hasMainScreen = true;
    sim.facts.screens.clear();
    EXPECT_EQ(sim.frameLink(30, 60, 60, [] {}), nullptr);
}

TEST(SimScheduler, HandlesOutliveThePlatform) {
    struct Counter : Listener {};
    Counter listener;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<FrameLink> link;
    std::unique_ptr<Subscription> sub;
    std::unique_ptr<OverlaySurface> overlay;
    {
        SimPlatform sim;
        timer = sim.repeating(0.1, 0, [] {});
        link = sim.frameLink(30, 30, 30, [] {});
        sub = sim.subscribe(listener);
        overlay = sim.makeOverlay(0, 4);
    }
    // The platform is gone here; the handles are still used and then destroyed, and the test
    // passes if that does not crash.
    link->setRange(30, 60, 60);
    overlay->commit({}, {});
    timer.reset();
    link.reset();
    sub.reset();
    overlay.reset();
}

TEST(SimScheduler, ACallbackMayDestroyThePlatform) {
    auto sim = std::make_unique<SimPlatform>();
    int calls = 0;
    // Both timers fall due at 0.1 s; this one, created first, destroys the platform, and the
    // second must then not run.
    auto timer = sim->repeating(0.1, 0, [&] {
        ++calls;
        sim.reset();
    });
    auto second = sim->repeating(0.1, 0, [&] { ++calls; });
    sim->advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST(SimClock, BothClocksMoveTogetherAndStartFarFromZero) {
    SimPlatform sim;
    EXPECT_EQ(sim.mediaTime(), 1000.0);
    const auto wall = sim.now();
    // advance moves the media clock and the wall clock by the same 90 s.
    sim.advance(90, 1);
    EXPECT_DOUBLE_EQ(sim.mediaTime(), 1090.0);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(sim.now() - wall).count(), 90);
    // A wall-clock jump (the machine slept) leaves the media clock alone.
    sim.setNow(wall + std::chrono::hours(2));
    EXPECT_DOUBLE_EQ(sim.mediaTime(), 1090.0);
    EXPECT_EQ(sim.now(), wall + std::chrono::hours(2));
}

TEST(SimClock, LocalPartsFollowTheOffset) {
    SimPlatform sim;
    using namespace std::chrono;
    const auto t = sys_days{year{2026} / December / 31} + hours{23} + minutes{30};
    // The instant is half an hour before a year ends in UTC; an offset an hour ahead moves into
    // the next year, nine hours behind stays on the same day at 14:30.
    EXPECT_EQ(sim.localParts(t), (LocalParts{2026, 12, 31, 23, 30, 0}));
    sim.facts.utcOffset = hours{1};
    EXPECT_EQ(sim.localParts(t), (LocalParts{2027, 1, 1, 0, 30, 0}));
    sim.facts.utcOffset = -hours{9};
    EXPECT_EQ(sim.localParts(t), (LocalParts{2026, 12, 31, 14, 30, 0}));
}

struct RecordingListener : Listener {
    std::vector<std::string> seen;
    // When set, the subscription it points to is reset during activeSpaceChanged, to drop a
    // listener mid-delivery.
    std::unique_ptr<Subscription>* dropOnSpace = nullptr;
    void screensChanged() override { seen.push_back("screens"); }
    void screensSlept() override { seen.push_back("slept"); }
    void screensWoke() override { seen.push_back("woke"); }
    void systemWoke() override { seen.push_back("system"); }
    void activeSpaceChanged() override {
        seen.push_back("space");
        if (dropOnSpace) dropOnSpace->reset();
    }
    void frontAppChanged(const std::optional<FrontApp>& app) override {
        seen.push_back("front:" + (app ? app->appId : std::string("none")));
    }
    void audioOutputChanged() override { seen.push_back("output"); }
};

TEST(SimEvents, ListenersHearEveryEventUntilUnsubscribed) {
    SimPlatform sim;
    RecordingListener a, b;
    auto subA = sim.subscribe(a);
    auto subB = sim.subscribe(b);
    a.dropOnSpace = &subB;  // a drops b's subscription while the event is being delivered

    sim.fireScreensChanged();
    sim.fireScreensSlept();
    sim.fireScreensWoke();
    sim.fireSystemWoke();
    sim.fireFrontAppChanged(FrontApp{77, "org.example.Editor"});
    sim.fireAudioOutputChanged();
    sim.fireActiveSpaceChanged();
    sim.fireScreensChanged();

    EXPECT_EQ(a.seen, (std::vector<std::string>{"screens", "slept", "woke", "system", "front:org.example.Editor",
                                                "output", "space", "screens"}));
    // b misses the space event because a hears it first and drops b before delivery reaches b; b
    // hears nothing after that.
    EXPECT_EQ(b.seen, (std::vector<std::string>{"screens", "slept", "woke", "system", "front:org.example.Editor",
                                                "output"}));
    EXPECT_EQ(sim.frontApp()->pid, 77);
    EXPECT_EQ(sim.listenerCount(), 1u);
}

struct RecordingInput : OverlayInput {
    std::vector<std::string> seen;
    // Controls both the answer to overlayCanDrop and the result of overlayDrop.
    bool acceptDrop = true;
    void overlayMouseDown(Point) override { seen.push_back("down"); }
    void overlayMouseDragged(Point) override { seen.push_back("drag"); }
    void overlayMouseUp(Point) override { seen.push_back("up"); }
    void overlayRightClick(Point) override { seen.push_back("right"); }
    void overlayScroll(Point, double) override { seen.push_back("scroll"); }
    bool overlayCanDrop(Point) override { return acceptDrop; }
    bool overlayDrop(const std::vector<std::string>& paths, Point) override {
        seen.push_back("drop:" + std::to_string(paths.size()));
        return acceptDrop;
    }
};

TEST(SimOverlay, RecordsWhatItWasAskedAndRoutesInputThroughOpenPanels) {
    SimPlatform sim;
    sim.facts.screens.push_back({{1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}, 1});
    RecordingInput input;
    auto left = sim.makeOverlay(0, 4);
    auto right = sim.makeOverlay(1, 4);
    // Screen index 2 finds no screen, so no overlay is made.
    EXPECT_EQ(sim.makeOverlay(2, 4), nullptr);
    left->setInput(&input);
    right->setInput(&input);
    left->show();
    right->show();
    const auto& rec = *sim.overlays()[0];
    EXPECT_EQ(sim.overlays()[1]->screenFrame, (Rect{1440, 0, 1920, 1080}));

    // Click-through panels pass everything on.
    EXPECT_TRUE(left->clickThrough());
    // A click-through panel doesn't take the press, so mouseDown returns false and no down reaches
    // the input, but the pointer state still records the button.
    EXPECT_FALSE(sim.mouseDown({100, 100}));
    EXPECT_TRUE(sim.pointer().primaryDown);
    left->setClickThrough(false);
    left->setClickThrough(false);
    // Both writes are recorded, even though the second sets the same value.
    EXPECT_EQ(rec.clickThroughWrites, (std::vector<bool>{false, false}));
    EXPECT_TRUE(sim.mouseDragged({110, 100}));
    EXPECT_TRUE(sim.mouseUp({120, 100}));
    EXPECT_FALSE(sim.pointer().primaryDown);
    EXPECT_EQ(sim.pointer().pos, (Point{120, 100}));
    EXPECT_TRUE(sim.rightClick({120, 100}));
    EXPECT_TRUE(sim.scroll({120, 100}, -3));
    EXPECT_FALSE(sim.rightClick({1500, 100}));  // the right panel still lets clicks through
    EXPECT_TRUE(sim.canDrop({120, 100}));
    EXPECT_TRUE(sim.drop({"/tmp/a.txt", "/tmp/b.png"}, {120, 100}));
    input.acceptDrop = false;
    // A refused drop returns false but is still delivered and recorded as drop:1; canDrop calls
    // are not recorded.
    EXPECT_FALSE(sim.drop({"/tmp/a.txt"}, {120, 100}));
    EXPECT_EQ(input.seen, (std::vector<std::string>{"drag", "up", "right", "scroll", "drop:2", "drop:1"}));

    left->applySettings(true, false);
    LayerTable table;
    table[7] = LayerState{nullptr, {1, 2, 3, 4}, 0.5, 0.25f, 20, 3};
    left->commit(table, {{1, 2, 3, 4}});
    EXPECT_TRUE(rec.overFullScreen);
    EXPECT_FALSE(rec.hideFromCapture);
    EXPECT_EQ(rec.commits, 1);
    EXPECT_EQ(rec.layers.at(7).localFrame, (Rect{1, 2, 3, 4}));

    left->close();
    EXPECT_FALSE(sim.mouseDown({100, 100}));
    left.reset();
    EXPECT_FALSE(rec.alive);
    EXPECT_EQ(sim.liveOverlays().size(), 1u);
}

TEST(SimWindows, LiveLookFallsBackToTheListedWindow) {
    SimPlatform sim;
    sim.facts.windowList = std::vector<RawWindow>{{5, 0, Rect{10, 20, 300, 200}, std::nullopt, 1, "Editor"}};
    // With no live entry, windowInfo comes from the listed window, reported on screen with its
    // listed bounds.
    ASSERT_TRUE(sim.windowInfo(5));
    EXPECT_EQ(sim.windowInfo(5)->onScreen, true);
    EXPECT_EQ(sim.windowInfo(5)->serverBounds, (Rect{10, 20, 300, 200}));
    EXPECT_FALSE(sim.windowInfo(6));
    sim.facts.liveWindows[5] = RawLiveWindow{false, Rect{10, 20, 300, 200}};
    EXPECT_EQ(sim.windowInfo(5)->onScreen, false);
    // An empty live entry makes the window unknown even though it is still listed.
    sim.facts.liveWindows[5] = std::nullopt;
    EXPECT_FALSE(sim.windowInfo(5));
}

} // namespace
