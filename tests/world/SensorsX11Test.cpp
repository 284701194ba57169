#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "FakeLogind.h"
#include "X11TestDisplay.h"
#include "platform/x11/X11Platform.h"
#include "world/Sensors.h"

namespace {

struct Recorder : platform::Listener {
    std::vector<std::string>* seen = nullptr;
    void screensSlept() override { seen->push_back("slept"); }
    void screensWoke() override { seen->push_back("screens woke"); }
    void systemWoke() override { seen->push_back("system woke"); }
};

class SensorsX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(display.error(), "");
        ASSERT_TRUE(bus.started());
        ASSERT_TRUE(X11TestDisplay::waitFor([&] { return bus.ready(); }));
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    X11TestDisplay display;
    QCoreApplication app{argc, argv};
    PrivateBus bus;
};

// The machine going to sleep and waking, as logind tells it: the world hears the sleep while
// logind still waits for it, logind may go on once it has, and the wake reaches the sensors.
TEST_F(SensorsX11Test, SuspendThroughLogind) {
    FakeLogind logind;
    ASSERT_TRUE(logind.start(bus.qAddress()));
    auto desktop = platform::X11Platform::create(bus.qAddress());
    ASSERT_TRUE(desktop);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return logind.inhibits() == 1; }));

    std::vector<std::string> seen;
    Recorder recorder;
    recorder.seen = &seen;
    auto subscription = desktop->subscribe(recorder);
    Sensors sensors(*desktop);
    sensors.onWake = [&] { seen.push_back("onWake"); };
    bool heldWhileSleeping = false;

    logind.prepareForSleep(true);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !seen.empty(); }));
    heldWhileSleeping = seen == std::vector<std::string>{"slept"};
    EXPECT_TRUE(heldWhileSleeping);
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return logind.released(0); }));

    logind.prepareForSleep(false);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return seen.size() >= 5; }));
    // Sensors subscribed after the recorder, so each event reaches the recorder first.
    EXPECT_EQ(seen, (std::vector<std::string>{"slept", "system woke", "onWake", "screens woke", "onWake"}));
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return logind.inhibits() == 2; }));
}

TEST_F(SensorsX11Test, TypingThroughTheRealDesktop) {
    auto desktop = platform::X11Platform::create(bus.qAddress());
    ASSERT_TRUE(desktop);
    Sensors sensors(*desktop);
    const double t0 = desktop->mediaTime();
    sensors.update(t0);
    ASSERT_EQ(display.run({"xdotool", "key", "a", "b", "c"}), 0);
    X11TestDisplay::waitFor([&] {
        desktop->pump();
        return false;
    }, 0.3);
    sensors.updateFast(1);
    EXPECT_NEAR(sensors.typingRate, 0.9, 1e-9);  // three presses in a second, weighted 0.3
    EXPECT_LT(sensors.idleSeconds, 1);
}

}  // namespace
