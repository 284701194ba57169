#include "X11Fixture.h"

#include <string>
#include <vector>

namespace {

struct SleepRecorder : platform::Listener {
    std::vector<std::string> seen;
    void screensSlept() override { seen.push_back("slept"); }
    void screensWoke() override { seen.push_back("woke"); }
};

// The screen saver stands in for sleeping displays: Xvfb has no DPMS. The sleep watch looks
// once a second, so each change is waited for.
TEST_F(BareX11Test, FrameLinksStandStillWhileTheScreensSleep) {
    SleepRecorder recorder;
    auto subscription = desktop->subscribe(recorder);
    int frames = 0, lateFrames = 0, seconds = 0;
    auto link = desktop->frameLink(30, 60, 60, [&] { ++frames; });
    auto watchdog = desktop->repeating(0.2, 0, [&] { ++seconds; });
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return frames >= 3; }));
    EXPECT_FALSE(desktop->frameLinksHeld());

    ASSERT_EQ(display->run({"xset", "s", "activate"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return desktop->frameLinksHeld(); }, 5));
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"slept"});
    // A new rate does not start a held link, and a link made now starts held.
    link->setRange(30, 30, 30);
    auto late = desktop->frameLink(30, 30, 30, [&] { ++lateFrames; });
    ASSERT_NE(late, nullptr);
    const int framesAsleep = frames, secondsAsleep = seconds;
    X11TestDisplay::waitFor([] { return false; }, 0.8);
    EXPECT_EQ(frames, framesAsleep);
    EXPECT_EQ(lateFrames, 0);
    EXPECT_GE(seconds - secondsAsleep, 2);  // ordinary timers keep running

    ASSERT_EQ(display->run({"xset", "s", "reset"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !desktop->frameLinksHeld(); }, 5));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"slept", "woke"}));
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return frames >= framesAsleep + 3 && lateFrames >= 3; }));

    // A link dropped while held, and one dropped inside its own tick after the wake.
    ASSERT_EQ(display->run({"xset", "s", "activate"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return desktop->frameLinksHeld(); }, 5));
    late.reset();
    ASSERT_EQ(display->run({"xset", "s", "reset"}), 0);
    ASSERT_TRUE(X11TestDisplay::waitFor([&] { return !desktop->frameLinksHeld(); }, 5));
    int selfFrames = 0;
    std::unique_ptr<platform::FrameLink> self = desktop->frameLink(60, 60, 60, [&] {
        ++selfFrames;
        self.reset();
    });
    EXPECT_TRUE(X11TestDisplay::waitFor([&] { return selfFrames == 1 && !self; }));
    X11TestDisplay::waitFor([] { return false; }, 0.1);
    EXPECT_EQ(selfFrames, 1);
}

} // namespace
