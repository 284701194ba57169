#include <gtest/gtest.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "model/StableHash.h"
#include "sound/LoopbackOutput.h"
#include "sound/OpenALBackend.h"
#include "sound/Sound.h"
#include "sound/Synth.h"

namespace {

// Checks that `mix` (interleaved stereo, starting at the sound's first frame) carries
// samples x gain in both channels, within 1e-6, for `frames` frames (silence past the end).
void expectMix(const std::vector<float>& mix, const std::vector<float>& samples, float gain, std::size_t from,
               std::size_t frames) {
    for (std::size_t i = from; i < from + frames; ++i) {
        const double expected = i < samples.size() ? double(samples[i]) * gain : 0.0;
        ASSERT_NEAR(mix[2 * i], expected, 1e-6) << "left, frame " << i;
        ASSERT_NEAR(mix[2 * i + 1], expected, 1e-6) << "right, frame " << i;
    }
}

struct LoopbackFixture : ::testing::Test {
    LoopbackOutput output;
    double now = 1000.0;
    Sound sound{output.factory(), [this] { return now; }};
};

TEST_F(LoopbackFixture, BothChannelsCarrySampleTimesGainTimesVolume) {
    sound.volume = 0.7f;
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    const auto pop = Synth::render(SoundEffect::pop, 1.0);
    const auto mix = output.render(static_cast<int>(pop.size()) + 441);
    expectMix(mix, pop, 1.0f * 0.7f, 0, pop.size() + 441);

    ASSERT_TRUE(sound.meow("mrrp?", 1.0, false));
    const auto meow = Synth::meow(stableHash("mrrp?", 0), 1.0, true);
    const auto meowMix = output.render(static_cast<int>(meow.size()));
    expectMix(meowMix, meow, 0.8f * 0.7f, 0, meow.size());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(LoopbackFixture, TheSixthPlayCutsTheFirstPlayer) {
    ASSERT_TRUE(sound.play(SoundEffect::snore, 1.0));
    const auto snore = Synth::render(SoundEffect::snore, 1.0);
    output.render(100);
    // Four short sounds on players 1 to 4, each left to finish over the snore.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
        output.render(4000);
    }
    // 16,100 frames into the snore, player 0 is taken for the bubble: from that frame on
    // only the bubble sounds.
    ASSERT_EQ(sound.state().nextPlayer, 0);
    ASSERT_TRUE(sound.play(SoundEffect::bubble, 1.0));
    const auto bubble = Synth::render(SoundEffect::bubble, 1.0);
    const auto mix = output.render(static_cast<int>(bubble.size()) + 1000);
    expectMix(mix, bubble, 0.45f, 0, bubble.size() + 1000);
}

TEST_F(LoopbackFixture, ACachedEffectSoundsAfterARebuild) {
    const auto thud = Synth::render(SoundEffect::thud, 1.0);
    ASSERT_TRUE(sound.play(SoundEffect::thud, 1.0));
    expectMix(output.render(static_cast<int>(thud.size())), thud, 0.45f, 0, thud.size());

    sound.noteConfigurationChanged();
    ASSERT_TRUE(sound.play(SoundEffect::thud, 1.0));
    EXPECT_EQ(output.made, 2);
    expectMix(output.render(static_cast<int>(thud.size())), thud, 0.45f, 0, thud.size());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(LoopbackFixture, AMeowBufferIsFreedWhenItsPlayerIsReused) {
    ASSERT_TRUE(sound.meow("mew", 1.0, false));
    const ALuint meowBuffer = output.newest->bufferOf(0);
    ASSERT_NE(meowBuffer, 0u);
    EXPECT_TRUE(alIsBuffer(meowBuffer));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_TRUE(alIsBuffer(meowBuffer)) << "kept while its player has not been reused";
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_FALSE(alIsBuffer(meowBuffer));
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// The null driver mixes in real time into nothing: pause, resume and ALC_CONNECTED all work.
TEST(NullDriver, SleepsWhenIdleAndWakesAtTheNextPlay) {
    double now = 1000.0;
    Sound sound(OpenALBackend::defaultOutput, [&] { return now; });
    ASSERT_TRUE(sound.play(SoundEffect::snore, 1.0));
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(device, nullptr);
    ALCint connected = 0;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(sound.engineRunning());

    sound.idle(1005.01);
    EXPECT_FALSE(sound.engineRunning());

    // A probe source of one second: it does not advance while the device sleeps.
    std::vector<float> silence(44100, 0.0f);
    ALuint probe = 0, buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, silence.data(), ALsizei(silence.size() * sizeof(float)), 44100);
    alGenSources(1, &probe);
    alSourcei(probe, AL_BUFFER, ALint(buffer));
    alSourcePlay(probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ALint offset = -1;
    alGetSourcei(probe, AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 0) << "the device sleeps";

    now = 1006.0;
    ASSERT_TRUE(sound.play(SoundEffect::pop, 1.0));
    EXPECT_TRUE(sound.engineRunning());
    // The mixer thread may be slow to get a core on a loaded machine: wait up to 2 s.
    for (int i = 0; i < 200 && offset <= 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        alGetSourcei(probe, AL_SAMPLE_OFFSET, &offset);
    }
    EXPECT_GT(offset, 0) << "the device runs again";
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    EXPECT_EQ(connected, 1);
    sound.idle(1006.5);
    EXPECT_TRUE(sound.engineRunning());

    alSourceStop(probe);
    alDeleteSources(1, &probe);
    alDeleteBuffers(1, &buffer);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
