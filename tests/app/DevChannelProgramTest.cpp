/*
 * Drives the built program end to end on a private X display through its developer command file,
 * as a developer would. Each test starts the program with its own temporary home and waits for the
 * profile's lock file before writing any command. The second test polls state reports until each
 * line shows what it waits for. Each test checks the program's outputs: the snapshot, the reports,
 * stderr and the saved game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <QColor>
#include <QImage>
#include <QString>

#include "DevCommands.h"
#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "model/Collar.h"
#include "model/GameStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so callers
// can use it on outputs that may not exist yet.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The built program with the developer channel on, driven through its command file as a
// developer would drive it.
TEST(DevChannelProgram, CommandsSetTheCatTakeASnapshotAndQuit) {
    X11TestDisplay display;  // 1280 x 800
    ASSERT_TRUE(display.error().empty()) << display.error();
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/mewbarrow-channel-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    const fs::path folder = home / "Mewbarrow-t1";
    // This is a snapshot target outside the data folder; the test expects the program to refuse it
    // and log the refusal.
    const fs::path refused = home / "x.png";
    const fs::path log = home / "stderr.txt";

    Program program({"--profile", "t1", "--demo", "40"}, home, display.display(), log);
    ASSERT_GT(program.pid, 0);
    // The lock file shows the program has set up its profile folder, so the command file has
    // somewhere to go.
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));
    // The channel polls once the world has started: seconds, and many more in a sanitized build
    // on a loaded machine.
    ASSERT_TRUE(DevCommands::write(folder, "snapshot " + refused.string() + "\ntrust 70\ncollar 2 star\n"));
    // This only shows that cmd.txt was taken away; the checks that the program still runs and on
    // the saved state show the commands were carried out.
    ASSERT_TRUE(DevCommands::waitUntilTaken(folder, 180s));
    EXPECT_TRUE(program.running());

    // A snapshot with no path is expected to write out/mewbarrow.png; quit comes after it in the
    // same file.
    ASSERT_TRUE(DevCommands::write(folder, "snapshot\nquit\n"));
    EXPECT_TRUE(waitForFile(folder / "out" / "mewbarrow.png", 60s));
    EXPECT_EQ(program.waitExit(60s), 0);

    const QImage picture(QString::fromStdString((folder / "out" / "mewbarrow.png").string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 800));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(41, 43, 56));
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_NE(readFile(log).find("Mewbarrow: snapshot not written: '" + refused.string() + "'"), std::string::npos)
        << readFile(log);

    // The save written on quit is read back at the current time, to check that "trust 70" and
    // "collar 2 star" reached the cat; index 2 and Charm::star come straight from the command's
    // words.
    const auto state = GameStore::decodeLeniently(readFile(folder / "save.json"), GameStore::systemNow());
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->cat);
    EXPECT_EQ(state->cat->trust, 70);
    EXPECT_EQ(state->cat->collar, (Collar{Collar::colors()[2], Collar::Charm::star}));

    // The error_code overload means a cleanup failure cannot throw and fail a test that has
    // otherwise passed.
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

// Returns the newest line of the file, or an empty string when the file is missing or empty.
std::string lastLineOf(const fs::path& file) {
    std::istringstream in(readFile(file));
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    return last;
}

// Sends "state s.txt" (after `first`, once) every second until the newest line meets `wanted`.
template <typename Wanted>
std::string stateUntil(const fs::path& folder, const std::string& first, Wanted wanted, std::chrono::seconds limit) {
    // Each round writes the commands and waits up to 30 s for them to be taken. It then sleeps 1 s
    // before reading the report. The state line is returned as soon as `wanted` accepts it.
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string commands = first + "state s.txt\n";
    std::string line;
    while (std::chrono::steady_clock::now() < until) {
        if (DevCommands::write(folder, commands) && DevCommands::waitUntilTaken(folder, 30s)) {
            std::this_thread::sleep_for(1s);
            line = lastLineOf(folder / "out" / "s.txt");
            if (wanted(line)) return line;
        }
        // Only the first round carries `first`, so a command such as "trust 70" is not repeated on
        // every poll.
        commands = "state s.txt\n";
    }
    // On timeout this is a non-fatal failure, and the last line read is returned (empty if none
    // was read), so the caller's own checks still run.
    ADD_FAILURE() << "no state line as wanted; the last lines:\n" << readFile(folder / "out" / "s.txt");
    return line;
}

// The state, perf and windows reports of the running program, asserted on the state line's
// fields (never on frame counts).
TEST(DevChannelProgram, TheReportsFollowTheCatAsItArrivesAndEats) {
    X11TestDisplay display;  // 1280 x 800
    ASSERT_TRUE(display.error().empty()) << display.error();
    char pattern[] = "/tmp/mewbarrow-reports-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    const fs::path folder = home / "Mewbarrow-t1";
    Program program({"--profile", "t1", "--demo", "40"}, home, display.display(), home / "stderr.txt");
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));

    // Builds a predicate; the string_view refers to a string literal, so it stays valid inside the
    // returned lambda.
    const auto has = [](std::string_view text) {
        return [text](const std::string& line) { return line.find(text) != std::string::npos; };
    };
    const std::string line = stateUntil(folder, "arrive\n", has(" motion="), 180s);
    // This is checked on the same line that first showed motion=, not on a later one.
    EXPECT_NE(line.find(" trust=40.0 stage=Regular "), std::string::npos) << line;

    const auto lacks = [](std::string_view text) {
        return [text](const std::string& line) { return line.find(text) == std::string::npos; };
    };
    // The state line right after the food has it.
    stateUntil(folder, "food fish 500 300\n", lacks(" items=0 "), 60s);
    // Accepts either sign of eating, so an eat that starts and ends between two polls still
    // counts, because tastes has then left 0.
    const auto eatingOrTasted = [](const std::string& l) {
        return l.find(" behaviour=EatB ") != std::string::npos || l.find(" tastes=0 ") == std::string::npos;
    };
    stateUntil(folder, "", eatingOrTasted, 90s);
    stateUntil(folder, "trust 70\n", has(" stage=Friend "), 60s);

    // Both reports are asked for in one command file; each is waited for separately, so the order
    // of the two waits does not matter.
    ASSERT_TRUE(DevCommands::write(folder, "perf p.txt\nwindows w.txt\n"));
    ASSERT_TRUE(waitForFile(folder / "out" / "w.txt", 60s));
    ASSERT_TRUE(waitForFile(folder / "out" / "p.txt", 60s));
    const std::string perf = readFile(folder / "out" / "p.txt");
    EXPECT_EQ(perf.find(" ticks=0 "), std::string::npos) << perf;
    EXPECT_NE(perf.find(" cats=1 "), std::string::npos) << perf;
    const std::string windows = readFile(folder / "out" / "w.txt");
    EXPECT_NE(windows.find("X11OverlayWidget visible=true level=25 frame=(0.0, 0.0, 1280.0, 800.0) "), std::string::npos)
        << windows;

    ASSERT_TRUE(DevCommands::write(folder, "quit\n"));
    EXPECT_EQ(program.waitExit(60s), 0) << readFile(home / "stderr.txt");
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

}  // namespace
