/*
 * Tests SleepWatch, which turns a display-asleep reading and logind's sleep signals into
 * screensSlept, screensWoke and systemWoke events for a ListenerList. Each test runs a private
 * D-Bus bus, sometimes with a fake logind, and feeds the display state through the fixture's
 * optional, which poll() samples. Events fire on transitions only, and a held logind inhibitor is
 * released only after listeners have heard of the sleep.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeLogind.h"
#include "platform/ListenerList.h"
#include "platform/x11/SleepWatch.h"
#include "PumpUntil.h"

using platform::ListenerList;
using platform::SleepWatch;

namespace {

struct Recorder : platform::Listener {
    std::vector<std::string> seen;
    // Runs inside screensSlept, letting a test check state during delivery.
    std::function<void()> onSlept;
    void screensSlept() override {
        seen.push_back("slept");
        if (onSlept) onSlept();
    }
    void screensWoke() override { seen.push_back("woke"); }
    void systemWoke() override { seen.push_back("system"); }
};

class SleepWatchTest : public ::testing::Test {
protected:
    SleepWatchTest() : app(argc, argv) { subscription = listeners.add(recorder); }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    QCoreApplication app;
    ListenerList listeners;
    Recorder recorder;
    std::unique_ptr<platform::Subscription> subscription;
    // The value the watch reads on each poll; nullopt stands for an unreadable state.
    std::optional<bool> displays = false;
};

TEST_F(SleepWatchTest, DisplaysFireOnTransitionsOnly) {
    PrivateBus bus;  // no logind on it
    ASSERT_TRUE(pumpUntil([&] { return bus.ready(); }));
    SleepWatch watch([this] { return displays; }, listeners, bus.qAddress());
    EXPECT_FALSE(watch.hearsLogind());
    watch.poll();
    EXPECT_TRUE(recorder.seen.empty());

    displays = true;
    // Two polls at true give one slept, and an unreadable reading changes nothing.
    watch.poll();
    watch.poll();
    displays = std::nullopt;  // unreadable: the state holds
    watch.poll();
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"slept"});
    EXPECT_TRUE(watch.asleep());
    displays = false;
    watch.poll();
    watch.poll();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"slept", "woke"}));
    EXPECT_FALSE(watch.asleep());
}

TEST_F(SleepWatchTest, LogindAnnouncesTheSleepAndTheWake) {
    PrivateBus bus;
    ASSERT_TRUE(pumpUntil([&] { return bus.ready(); }));
    FakeLogind logind;
    ASSERT_TRUE(logind.start(bus.qAddress()));
    SleepWatch watch([this] { return displays; }, listeners, bus.qAddress());
    ASSERT_TRUE(watch.hearsLogind());
    // The watch takes one inhibitor lock from logind once it is listening.
    ASSERT_TRUE(pumpUntil([&] { return logind.inhibits() == 1; }));
    bool heldWhileSaving = false;
    recorder.onSlept = [&] { heldWhileSaving = !logind.released(0); };

    logind.prepareForSleep(true);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.seen.empty(); }));
    EXPECT_TRUE(heldWhileSaving);
    EXPECT_TRUE(pumpUntil([&] { return logind.released(0); }));
    displays = true;  // the displays went dark too: still one sleep
    watch.poll();
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"slept"});

    displays = false;
    logind.prepareForSleep(false);
    // Waking from system sleep reports system before woke; then a fresh lock is taken and kept.
    ASSERT_TRUE(pumpUntil([&] { return recorder.seen.size() == 3; }));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"slept", "system", "woke"}));
    EXPECT_TRUE(pumpUntil([&] { return logind.inhibits() == 2; }));
    EXPECT_FALSE(logind.released(1));
}

}  // namespace
