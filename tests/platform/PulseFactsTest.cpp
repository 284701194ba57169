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

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/x11/PulseFacts.h"

extern char** environ;

namespace fs = std::filesystem;
using platform::AudioFacts;
using platform::PulseFacts;

namespace {

double monotonic() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Lets the glib main context (through Qt's loop) run until the predicate holds.
bool pumpUntil(const std::function<bool()>& predicate, double seconds = 8) {
    const double end = monotonic() + seconds;
    while (monotonic() < end) {
        QCoreApplication::processEvents();
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return predicate();
}

pid_t spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int runTool(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void end(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Five seconds of a quiet tone, 16-bit mono at 8 kHz.
void writeWav(const fs::path& path) {
    const std::uint32_t rate = 8000, frames = rate * 5, bytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>((i / 8) % 2 ? 800 : -800));
}

// A private sound server with two null outputs and a null input, in temporary folders, and
// PULSE_SERVER pointing at it. Nothing reaches the machine's own server.
class PulseTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("mewbarrow-pulse-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* sub : {"home", "run", "config"}) fs::create_directories(folder / sub);
        fs::permissions(folder / "run", fs::perms::owner_all);
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        socket = (folder / "native").string();
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    void TearDown() override {
        pulse.reset();
        end(player);
        end(recorder);
        end(server);
        app.reset();
        unsetenv("PULSE_SERVER");
        fs::remove_all(folder);
    }

    bool startServer() {
        server = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
                        "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                        "-L", "module-null-sink sink_name=one", "-L", "module-null-sink sink_name=two",
                        "-L", "module-null-source source_name=mic"});
        if (server < 0) return false;
        return pumpUntil([] { return runTool({"pactl", "info"}) == 0; }, 10);
    }

    void makeFacts() {
        pulse = std::make_unique<PulseFacts>(static_cast<std::int32_t>(getpid()), monotonic, [this] { ++changes; });
    }

    // Polls until a fresh answer satisfies the predicate; each call starts the next queries.
    bool factsUntil(const std::function<bool(const AudioFacts&)>& predicate, double seconds = 8) {
        return pumpUntil([&] { return predicate(pulse->facts()); }, seconds);
    }

    static inline int argc = 1;
    static inline char arg0[] = "mewbarrow-test";
    static inline char* argv[] = {arg0, nullptr};

    fs::path folder;
    std::string socket;
    std::unique_ptr<QCoreApplication> app;
    pid_t server = -1, player = -1, recorder = -1;
    std::unique_ptr<PulseFacts> pulse;
    int changes = 0;
};

TEST_F(PulseTest, WithoutAServerEveryFactIsUnknown) {
    makeFacts();  // no server on that socket, and none may be started for us
    for (int i = 0; i < 5; ++i) {
        pumpUntil([] { return false; }, 0.1);
        const AudioFacts f = pulse->facts();
        EXPECT_FALSE(f.outputRunning);
        EXPECT_FALSE(f.otherAppTakingInput);
        EXPECT_FALSE(f.defaultInputRunning);
        EXPECT_FALSE(f.inputIsOutputDevice);
    }
    EXPECT_FALSE(pulse->connected());
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseTest, PlayingAndRecording) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(pumpUntil([&] { return pulse->connected(); }));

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
    player = spawn({"paplay", wav.string()});
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning == true; }));
    end(player);

    // Recording the output's monitor is not a microphone.
    recorder = spawn({"parec", "-d", "one.monitor", "/dev/null"});
    ASSERT_GT(recorder, 0);
    pumpUntil([] { return runTool({"sh", "-c", "pactl list short source-outputs | grep -q ."}) == 0; });
    pumpUntil([&] {
        pulse->facts();
        return false;
    }, 1);
    EXPECT_EQ(pulse->facts().otherAppTakingInput, false);
    end(recorder);

    recorder = spawn({"parec", "-d", "mic", "/dev/null"});
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.otherAppTakingInput == true; }));
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.defaultInputRunning == true; }));
    end(recorder);
    EXPECT_TRUE(factsUntil([](const AudioFacts& f) { return f.otherAppTakingInput == false; }));
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseTest, AChangedDefaultOutputFiresOnce) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(pumpUntil([&] { return pulse->connected(); }));
    // The first answers after connecting only record the output.
    ASSERT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning.has_value(); }));
    pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 0);

    ASSERT_EQ(runTool({"pactl", "set-default-sink", "two"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return changes > 0; }));  // the server's event alone brings it
    pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 1);

    ASSERT_EQ(runTool({"pactl", "set-default-sink", "two"}), 0);  // the same again: no change
    pumpUntil([&] {
        pulse->facts();
        return false;
    }, 0.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(PulseTest, AServerThatGoesAwayLeavesUnknownFacts) {
    if (!startServer()) GTEST_SKIP() << "pulseaudio did not start";
    makeFacts();
    ASSERT_TRUE(pumpUntil([&] { return pulse->connected(); }));
    ASSERT_TRUE(factsUntil([](const AudioFacts& f) { return f.outputRunning.has_value(); }));
    end(server);
    EXPECT_TRUE(pumpUntil([&] { return !pulse->connected(); }));
    const AudioFacts f = pulse->facts();
    EXPECT_FALSE(f.outputRunning);
    EXPECT_FALSE(f.otherAppTakingInput);
}

}  // namespace
