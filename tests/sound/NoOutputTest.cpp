#include <gtest/gtest.h>

#include <cstdlib>

#include "sound/OpenALBackend.h"
#include "sound/Sound.h"

namespace {

// No driver of this name exists: every open fails at once, as on a machine without any sound
// output. Set before OpenAL's first use in this process, with OpenAL's logging left to the
// program.
const bool noDriver = [] {
    unsetenv("ALSOFT_LOGLEVEL");
    return setenv("ALSOFT_DRIVERS", "nosuchdriver", 1) == 0;
}();

TEST(NoOutput, PlaysAnswerFalseAndTheBackOffHolds) {
    ASSERT_TRUE(noDriver);
    int attempts = 0;
    double now = 1000.0;
    Sound sound(
        [&] {
            ++attempts;
            return OpenALBackend::defaultOutput();
        },
        [&] { return now; });

    testing::internal::CaptureStderr();
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(attempts, 1);
    for (double at : {1000.5, 1005.0, 1009.9}) {
        now = at;
        EXPECT_FALSE(sound.play(SoundEffect::chomp, 1.0));
        EXPECT_FALSE(sound.meow("mew", 1.0, false));
        EXPECT_FALSE(sound.purr());
        sound.idle(at);
    }
    EXPECT_EQ(attempts, 1);
    now = 1010.0;
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(sound.state().retryAt, 1030.0);
    EXPECT_FALSE(sound.engineRunning());
    // One line of the program's own for both attempts, nothing from the audio library.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mewbarrow: no sound device, running silent.\n");
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "0");
    EXPECT_TRUE(sound.isCached("chomp-20"));
}

}  // namespace
