/*
 * Tests PulseFacts, which reports whether sound output plays, whether another application records
 * and whether the default input runs, against a private PulseAudio server. Each test starts that
 * server only if it needs one. It builds PulseFacts with this process id, a steady clock and a
 * callback that counts changes, then drives the Qt event loop while polling facts(). Answers
 * arrive asynchronously, so checks wait for them rather than reading once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "PrivatePulse.h"
#include "platform/x11/PulseFacts.h"

namespace fs = std::filesystem;
using platform::AudioFacts;
using platform::PulseFacts;

namespace {

// Steady-clock seconds as a double, so wall-clock jumps don't move it.
double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Five seconds of a quiet tone, 16-bit mono at 8 kHz.
void writeWav(const fs::path& path) {
    // Five seconds at 8000 frames gives 40000 frames; at two bytes each, 80000 data bytes.
    const std::uint32_t rate = 8000, frames = rate * 5, bytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 36 header bytes plus the data, here 80036.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes: PCM (1), one channel, the rate, a byte rate of two per frame,
    // two-byte blocks and 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The sign flips every 8 samples, giving a 16-sample period: a 500 Hz square wave at 8000 Hz.
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 8) % 2 ? 800 : -800));
}

// The facts of a private sound server (started by each test that needs one).
class PulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is created but not started; its socket path is known either way.
        server = std::make_unique<PrivatePulse>();
        folder = server->folder;
        socket = server->socket;
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override {
        // PulseFacts is destroyed first, before the server it talks to and the Qt application.
        pulse.reset();
        PrivatePulse::end(player);
        PrivatePulse::end(recorder);
        server.reset();
        app.reset();
    }

    bool startServer() { return server->start(); }

    void makeFacts() {
        pulse = std::make_unique<PulseFacts>(static_cast<std::int32_t>(getpid()), monotonic, [this] { ++changes; });
    }

    // Polls until a fresh answer satisfies the predicate; each call starts the next queries.
    bool factsUntil(const std::function<bool(const AudioFacts&)>& predicate, double seconds = 8) {
        return PrivatePulse::pumpUntil([&] { return predicate(pulse->facts()); }, seconds);
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    std::unique_ptr<PrivatePulse> server;
    fs::path folder;
    std::string socket;
    std::unique_ptr<QCoreApplication> app;
    pid_t player = -1, recorder = -1;
    std::unique_ptr<PulseFacts> pulse;
    int changes = 0;
};

TEST_F(PulseTest, WithoutAServerEveryFactIsUnknown) {
    makeFacts();  // no server on that socket, and none may be started for us
    for (int i = 0; i < 5; ++i) {
        PrivatePulse::pumpUntil([] { return false; }, 0.1);
        const AudioFacts f = pulse->facts();
        EXPECT_FALSE(f.outputRunning);
        EXPECT_FALSE(f.otherAppTakingInput);
        EXPECT_FALSE(f.defaultInputRunning);
        EXPECT_FALSE(f.inputIsOutputDevice);
    }
    EXPECT_FALSE(pulse->connected());
    // No socket file shows that no server was started at the fixture's path.
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseTest, PlayingAndRecording) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(PrivatePulse::pumpUntil([&] { return pulse->connected(); }));

    // An optional's truth means known, so this waits until all three facts have answers, then
    // checks that each is false.
    ASSERT_TRUE(factsUntil([](const AudioFacts& f) {
        return f.outputRunning.has_value() && f.otherAppTakingInput && f.defaultInputRunning;
    }));
    AudioFacts f = pulse->facts();
    EXPECT_EQ(f.outputRunning, false);
    EXPECT_EQ(f.otherAppTakingInput, false);
    EXPECT_EQ(f.defaultInputRunning, false);
    EXPECT_FALSE(f.inputIsOutputDevice);

    const fs::path wav = folder / "tone.wav";
    writeWav(wav);
    player = PrivatePulse::spawn({"paplay", wav.string()});
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning == true; }));
    PrivatePulse::end(player);

    // Recording the output's monitor is not a microphone.
    recorder = PrivatePulse::spawn({"parec", "-d", "one.monitor", "/dev/null"});
    ASSERT_GT(recorder, 0);
    // Waits until the server lists a recording stream, so parec is connected before checking.
    PrivatePulse::pumpUntil([] { return PrivatePulse::run({"sh", "-c", "pactl list short source-outputs | grep -q ."}) == 0; });
    // A second of polling with a never-true predicate lets several query rounds finish first.
    PrivatePulse::pumpUntil([&] {
        pulse->facts();
        return false;
    }, 1);
    EXPECT_EQ(pulse->facts().otherAppTakingInput, false);
    PrivatePulse::end(recorder);

    recorder = PrivatePulse::spawn({"parec", "-d", "mic", "/dev/null"});
    // Recording from the source named mic must count as another application taking input.
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.otherAppTakingInput == true; }));
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.defaultInputRunning == true; }));
    PrivatePulse::end(recorder);
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.otherAppTakingInput == false; }));
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseTest, AChangedDefaultOutputFiresOnce) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(PrivatePulse::pumpUntil([&] { return pulse->connected(); }));
    // The first answers after connecting only record the output.
    ASSERT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning.has_value(); }));
    // Half a second more of polling shows that the first answers fire no change.
    PrivatePulse::pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 0);

    ASSERT_EQ(PrivatePulse::run({"pactl", "set-default-sink", "two"}), 0);
    EXPECT_TRUE(PrivatePulse::pumpUntil([&] { return changes > 0; }));  // the server's event alone brings it
    // Further polling after the event must not fire it again.
    PrivatePulse::pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 1);

    ASSERT_EQ(PrivatePulse::run({"pactl", "set-default-sink", "two"}), 0);  // the same again: no change
    PrivatePulse::pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(PulseTest, AServerThatGoesAwayLeavesUnknownFacts) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(PrivatePulse::pumpUntil([&] { return pulse->connected(); }));
    ASSERT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning.has_value(); }));
    // PulseFacts notices the lost connection through the event loop, and its facts go back to
    // unknown.
    server->stop();
    EXPECT_TRUE(PrivatePulse::pumpUntil([&] { return !pulse->connected(); }));
    const AudioFacts f = pulse->facts();
    EXPECT_FALSE(f.outputRunning);
    EXPECT_FALSE(f.otherAppTakingInput);
}

}  // namespace
