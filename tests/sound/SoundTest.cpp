/*
 * Drives the real Sound engine against FakeOutput, which records each attach, start, play and stop
 * and can be told to fail, on a clock the test sets by hand. Nothing opens until the first play,
 * and the players are attached once and used in turn. Rendered effects and the purr stay cached
 * across rebuilds, while meows are not cached. The output sleeps after five idle seconds. A
 * changed or lost output is rebuilt at the next play, but a failed one only after a wait that
 * doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sound/FakeBackend.h"
#include "sound/RecordingSound.h"
#include "sound/Sound.h"

namespace {

// The engine on a scripted output and a scripted media clock that starts at 1000, as the
// simulated desktop's does.
struct SoundFixture : ::testing::Test {
    FakeOutput output;
    double now = 1000.0;
    // Declared after output and now, so both exist when the engine is built and outlive it. The
    // lambda reads now on every call, so assigning now moves the engine's time.
    Sound sound{output.factory(), [this] { return now; }};

    int attaches() const { return static_cast<int>(output.callsOf("attach").size()); }
    int starts() const { return static_cast<int>(output.callsOf("start").size()); }
};

// The order is attach for playerCount players, then start, then play. The first play is already
// served from the cache under "pop-20" (pitch 1.0 × 20), at gain 0.45 for the default volume.
TEST_F(SoundFixture, FirstPlayAttachesFivePlayersAndStarts) {
    EXPECT_FALSE(sound.engineRunning());
    EXPECT_EQ(output.made, 0) << "making the engine opens nothing";
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    ASSERT_GE(output.calls.size(), 3u);
    EXPECT_EQ(output.calls[0].what, "attach");
    EXPECT_EQ(output.calls[0].player, Sound::playerCount);
    EXPECT_EQ(output.calls[1].what, "start");
    EXPECT_EQ(output.calls[2].what, "play");
    EXPECT_TRUE(output.calls[2].cached);
    EXPECT_FLOAT_EQ(output.calls[2].gain, 0.45f);
    EXPECT_EQ(sound.state().lastUse, 1000.0);
    EXPECT_TRUE(sound.engineRunning());
    EXPECT_TRUE(sound.isCached("pop-20"));
}

// Each pass moves the clock 2 s on, so the purr's rate limit is never what refuses it. Sounds are
// still rendered and cached ("pop-22" for pitch 1.1), yet no output is made.
TEST_F(SoundFixture, OffOrHushedStillCachesButReachesNothing) {
    const struct {
        bool enabled;
        bool hushed;
    } modes[] = {{false, false}, {true, true}, {false, true}};
    for (const auto& mode : modes) {
        sound.enabled = mode.enabled;
        sound.hushed = mode.hushed;
        now += 2.0;  // past the purr's interval, so only the switches decide
        EXPECT_FALSE(sound.play(SoundEffect::pop, 1.1));
        EXPECT_FALSE(sound.meow("mew", 1.0, false));
        EXPECT_FALSE(sound.purr());
    }
    EXPECT_TRUE(sound.isCached("pop-22"));
    EXPECT_TRUE(sound.isCached("purr"));
    EXPECT_EQ(output.made, 0);
    EXPECT_TRUE(output.calls.empty());
    EXPECT_FALSE(sound.engineRunning());
}

// Six plays go over five players: the sixth wraps to player 0 and leaves nextPlayer at 1.
TEST_F(SoundFixture, PlayersTakeTurnsAndTheSixthReusesTheFirst) {
    const SoundEffect effects[] = {SoundEffect::snore, SoundEffect::chomp, SoundEffect::boing,
                                   SoundEffect::pop,   SoundEffect::thud,  SoundEffect::bubble};
    for (SoundEffect effect : effects) ASSERT_TRUE(sound.play(effect, 1.0));
    EXPECT_EQ(output.playersPlayed(), (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(sound.state().nextPlayer, 1);
    EXPECT_EQ(attaches(), 1);
    EXPECT_EQ(starts(), 1);
}

// Four plays reach the output: pop, the failed chomp, the failed meow and the retried chomp. A
// failure advances neither nextPlayer nor lastUse, so the retry lands on player 1 with the buffer
// the failed chomp offered.
TEST_F(SoundFixture, ABufferThatFailsToUploadIsNotCountedAndTriedAgain) {
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    output.failPlay = true;
    now = 1001.0;
    EXPECT_FALSE(sound.play(SoundEffect::chomp, 1.0));
    EXPECT_FALSE(sound.meow("mew", 1.0, false));
    EXPECT_EQ(sound.state().nextPlayer, 1);
    EXPECT_EQ(sound.state().lastUse, 1000.0);
    output.failPlay = false;
    now = 1002.0;
    ASSERT_TRUE(sound.play(SoundEffect::chomp, 1.0));
    const auto plays = output.callsOf("play");
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[3].player, 1);
    EXPECT_EQ(plays[3].samples, plays[1].samples);  // the same rendered sound, offered again
    EXPECT_EQ(sound.state().nextPlayer, 2);
    EXPECT_EQ(sound.state().lastUse, 1002.0);
    EXPECT_EQ(attaches(), 1);
}

// Pitches 1.0 and 1.04 both key "chomp-20" (1.04 × 20 = 20.8, cut to 20) and share one buffer
// pointer. Pitch 1.1 keys "chomp-22" and gets its own buffer.
TEST_F(SoundFixture, SharedKeysShareTheFirstBuffer) {
    sound.play(SoundEffect::chomp, 1.0);
    sound.play(SoundEffect::chomp, 1.04);
    sound.play(SoundEffect::chomp, 1.1);
    const auto plays = output.callsOf("play");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].samples, plays[1].samples);
    EXPECT_NE(plays[0].samples, plays[2].samples);
}

// With lastUse at 1000, idle at exactly 1005.0 keeps the output running and only 1005.01 stops it.
// The later play restarts the same output.
TEST_F(SoundFixture, IdlesAfterFiveSecondsAndWakesWithoutReattaching) {
    sound.play(SoundEffect::pop, 1.0);
    sound.idle(1005.0);
    EXPECT_TRUE(sound.engineRunning());
    EXPECT_TRUE(output.callsOf("stop").empty());
    sound.idle(1005.01);
    EXPECT_FALSE(sound.engineRunning());
    EXPECT_EQ(output.callsOf("stop").size(), 1u);
    sound.idle(1006.0);
    EXPECT_EQ(output.callsOf("stop").size(), 1u) << "a sleeping output is not stopped again";

    now = 1007.0;
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_TRUE(sound.engineRunning());
    EXPECT_EQ(attaches(), 1);
    EXPECT_EQ(starts(), 2);
    EXPECT_EQ(output.made, 1);
    EXPECT_EQ(output.playersPlayed(), (std::vector<int>{0, 1}));
}

// Each cause gets its own output and engine, so the counts start at zero. In every case the next
// play builds output 2, closes the first, reattaches and resumes at player 0 with the cached snore
// buffer.
TEST_F(SoundFixture, ChangedOrLostOutputIsRebuiltAtTheNextPlay) {
    for (const char* cause : {"configuration", "lost in idle", "lost at play"}) {
        SCOPED_TRACE(cause);
        FakeOutput out;
        double clock = 1000.0;
        Sound engine(out.factory(), [&] { return clock; });
        engine.play(SoundEffect::snore, 1.0);
        engine.play(SoundEffect::pop, 1.0);
        const auto* snore = out.callsOf("play")[0].samples;

        const std::string what = cause;
        if (what == "configuration") {
            engine.noteConfigurationChanged();
            EXPECT_TRUE(engine.engineRunning()) << "the old output plays on until the rebuild";
        } else {
            out.lostGeneration = 1;
            if (what == "lost in idle") {
                engine.idle(1000.1);
                EXPECT_FALSE(engine.engineRunning());
            }
        }
        EXPECT_EQ(out.made, 1) << "nothing is rebuilt before the next play";
        clock = 1001.0;
        ASSERT_TRUE(engine.play(SoundEffect::snore, 1.0));
        EXPECT_EQ(out.made, 2);
        EXPECT_EQ(out.alive, 1) << "the old output is closed";
        const auto plays = out.callsOf("play");
        ASSERT_EQ(plays.size(), 3u);
        EXPECT_EQ(plays[2].generation, 2);
        EXPECT_EQ(plays[2].player, 0);
        EXPECT_EQ(plays[2].samples, snore) << "the cache survives the rebuild";
        EXPECT_TRUE(plays[2].cached);
        EXPECT_EQ(out.callsOf("attach").back().player, Sound::playerCount);
        EXPECT_EQ(engine.state().nextPlayer, 1);
    }
}

// Before any play nothing is polled. Once attached, each idle queries the output once, running or
// asleep.
TEST_F(SoundFixture, IdlePollsTheOutputOnlyWhileAttached) {
    sound.idle(1000.0);
    EXPECT_EQ(output.connectedQueries, 0);
    sound.play(SoundEffect::pop, 1.0);
    const int before = output.connectedQueries;
    sound.idle(1000.5);
    sound.idle(1010.0);  // also while asleep
    EXPECT_EQ(output.connectedQueries, before + 2);
}

// A failed attach still makes an output and closes it. Retries then wait 10, 20, 40 and 80 s, so
// outputs 2 to 5 appear at 1010, 1030, 1070 and 1150, and a probe 0.1 s earlier makes none.
TEST_F(SoundFixture, NoOutputBacksOffAndDoublesTheWait) {
    output.failAttach = true;
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(output.made, 1);
    EXPECT_EQ(output.alive, 0);
    EXPECT_FALSE(sound.state().attached);

    const struct {
        double at;
        int made;
    } steps[] = {
        {1009.9, 1}, {1010.0, 2},                   // the first wait is 10 s
        {1029.9, 2}, {1030.0, 3},                   // then 20 s
        {1069.9, 3}, {1070.0, 4}, {1149.9, 4}, {1150.0, 5},
    };
    for (const auto& step : steps) {
        now = step.at;
        EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
        EXPECT_EQ(output.made, step.made) << "at " << step.at;
    }
    for (int i = 0; i < 6; ++i) {  // the wait stops growing at 5 minutes
        now = sound.state().retryAt;
        sound.play(SoundEffect::pop, 1.0);
    }
    EXPECT_EQ(sound.state().retryDelay, Sound::longestRetryDelay);

    // A success resets the wait.
    output.failAttach = false;
    now = sound.state().retryAt;
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(sound.state().retryDelay, Sound::firstRetryDelay);
}

// At 1001 an attach would succeed, but the 10 s wait still refuses the play.
// noteConfigurationChanged lifts the wait.
TEST_F(SoundFixture, AChangedOutputEndsTheWait) {
    output.failAttach = true;
    sound.play(SoundEffect::pop, 1.0);
    output.failAttach = false;
    now = 1001.0;
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    sound.noteConfigurationChanged();
    EXPECT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(output.made, 2);
}

// A failed start waits the same 10 s as a failed attach. At 1005 nothing is built; at 1010 the old
// output is closed and a second one made.
TEST_F(SoundFixture, AFailedStartRebuildsAfterTheWait) {
    output.failStart = true;
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_TRUE(sound.state().needsRebuild);
    EXPECT_FALSE(sound.engineRunning());
    output.failStart = false;
    now = 1005.0;
    EXPECT_FALSE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(output.made, 1);
    now = 1010.0;
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_EQ(output.made, 2);
    EXPECT_EQ(output.alive, 1);
    EXPECT_FALSE(sound.state().needsRebuild);
}

// Purrs at 1000 and 1002.2 play but the one at 1001 does not, so the interval is over 1 s. The
// second purr reuses the cached buffer.
TEST_F(SoundFixture, PurrAtMostOncePerInterval) {
    EXPECT_TRUE(sound.purr());
    now = 1001.0;
    EXPECT_FALSE(sound.purr());
    now = 1002.2;
    EXPECT_TRUE(sound.purr());
    const auto plays = output.callsOf("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].samples, plays[1].samples) << "the second purr comes from the cache";
    EXPECT_TRUE(plays[1].cached);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.8f * 0.45f);
}

// The hushed purr stamps lastPurr at 1000, so 1000.5 is refused and 1001.2 plays, which puts the
// interval at most 1.2 s.
TEST_F(SoundFixture, APurrWhileHushedStillCounts) {
    sound.hushed = true;
    EXPECT_FALSE(sound.purr());
    EXPECT_EQ(sound.state().lastPurr, 1000.0);
    sound.hushed = false;
    now = 1000.5;
    EXPECT_FALSE(sound.purr());
    now = 1001.2;
    EXPECT_TRUE(sound.purr());
}

// Two identical meows both arrive uncached, each rendered for its own call.
TEST_F(SoundFixture, MeowsAreFreshEachTime) {
    sound.meow("mew", 1.0, false);
    sound.meow("mew", 1.0, false);
    const auto plays = output.callsOf("play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].cached);
    EXPECT_FALSE(plays[1].cached);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.8f * 0.45f);
}

// Pop's own gain is 1, so the output gain is the volume held to 0...1, compared exactly. For
// example 2.5 gives 1, −1 gives 0, NaN gives 0 and infinity gives 1.
TEST_F(SoundFixture, GainIsVolumeTimesGainHeldToTheUnitRange) {
    const struct {
        float volume;
        float gain;
    } rows[] = {
        {1.0f, 1.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {2.5f, 1.0f}, {-1.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const auto& row : rows) {
        sound.volume = row.volume;
        sound.play(SoundEffect::pop, 1.0);
        EXPECT_EQ(output.callsOf("play").back().gain, row.gain) << row.volume;
    }
}

// Configuration changes are counted apart from calls, so only the play and the meow appear in the
// list.
TEST(SharedSound, TestsReplaceTheSharedEngine) {
    auto recording = std::make_unique<RecordingSound>();
    RecordingSound* recorder = recording.get();
    {
        SharedSoundOverride scope(std::move(recording));
        EXPECT_EQ(&Sound::shared(), recorder);
        Sound::shared().play(SoundEffect::thud, 1.3);
        Sound::shared().meow("hhhss", 0.8, false);
        Sound::shared().noteConfigurationChanged();
        EXPECT_EQ(recorder->calls, (std::vector<RecordingSound::Call>{
                                       {"play", SoundEffect::thud, 1.3, {}},
                                       {"meow", SoundEffect::chomp, 0.8, "hhhss"},
                                   }));
        EXPECT_EQ(recorder->configurationChanges, 1);
    }
    // By its type, not its address: the engine made now may take the recorder's freed memory.
    EXPECT_EQ(dynamic_cast<RecordingSound*>(&Sound::shared()), nullptr);
}

}  // namespace
