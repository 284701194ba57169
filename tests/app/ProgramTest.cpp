#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <xcb/xcb.h>

#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "model/GameStore.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.error().empty()) << display.error();
        char pattern[] = "/tmp/mewbarrow-program-XXXXXX";
        home = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    X11TestDisplay display;  // 1280 x 800
    fs::path home;
};

// Whether some top-level window is shown: the program's overlay panel, made as the world starts
// (the test server has no other clients that map windows).
bool aPanelIsShown(const X11TestDisplay& display) {
    xcb_connection_t* c = display.conn();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, display.root()), nullptr);
    if (!tree) return false;
    bool shown = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !shown; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
    }
    std::free(tree);
    return shown;
}

// Waits until the program has started its world, however slowly a loaded machine runs it.
bool waitForPanel(const X11TestDisplay& display, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (aPanelIsShown(display)) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST_F(ProgramTest, SigtermSavesAndExitsCleanly) {
    Program program({"--autostart"}, home, display.display());
    ASSERT_GT(program.pid, 0);
    const fs::path folder = home / "Mewbarrow";
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));
    // The world's start builds the cat's mesh and warms the renderer up first: seconds, and many
    // more in a sanitized build on a loaded machine.
    ASSERT_TRUE(waitForPanel(display, 180s));
    std::this_thread::sleep_for(1s);  // the world has started

    // A second copy for the same folder hands over to the first and ends.
    Program second({}, home, display.display());
    EXPECT_EQ(second.waitExit(60s), 0);

    // A quit signal ends the program cleanly; the limit is generous because a sanitized build on a
    // loaded machine can take seconds to unwind, and this checks the outcome, not the speed.
    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(30s), 0);

    std::ifstream in(folder / "save.json");
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto state = GameStore::decodeLeniently(bytes.str(), GameStore::systemNow());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->settings.petScale, 1);  // an 800-point-tall screen
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// A launch while the running copy quits: the quitting copy never answers, so the launch waits
// for its lock and runs in its place instead of ending with nothing running.
TEST_F(ProgramTest, ALaunchWhileTheRunningCopyQuitsRunsInItsPlace) {
    Program first({"--autostart"}, home, display.display());
    ASSERT_GT(first.pid, 0);
    const fs::path folder = home / "Mewbarrow";
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));
    ASSERT_TRUE(waitForPanel(display, 180s));
    std::this_thread::sleep_for(1s);  // the world has started

    // Stopped, the first copy cannot answer; when it goes on, the quit signal is already there
    // and wins over the request, as when the user quits it just as the second launch asks.
    ASSERT_EQ(::kill(first.pid, SIGSTOP), 0);
    const fs::path log = home / "second.txt";
    Program second({}, home, display.display(), log);
    ASSERT_GT(second.pid, 0);
    std::this_thread::sleep_for(1s);  // it asks
    ASSERT_EQ(::kill(first.pid, SIGTERM), 0);
    ASSERT_EQ(::kill(first.pid, SIGCONT), 0);
    EXPECT_EQ(first.waitExit(30s), 0);

    // The second copy runs, and answers a third launch as the first would have.
    const auto said = [&log] {
        std::ifstream in(log);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    ASSERT_TRUE(second.running()) << "the second copy ended: " << said();
    ASSERT_TRUE(waitForPanel(display, 180s));
    std::this_thread::sleep_for(1s);
    Program third({}, home, display.display());
    EXPECT_EQ(third.waitExit(60s), 0);
    EXPECT_TRUE(second.running());
    ASSERT_EQ(::kill(second.pid, SIGTERM), 0);
    EXPECT_EQ(second.waitExit(30s), 0);
    EXPECT_EQ(said().find("already running"), std::string::npos) << said();
}

TEST_F(ProgramTest, ASignalDuringStartUpStillSaves) {
    Program program({"--autostart"}, home, display.display());
    ASSERT_GT(program.pid, 0);
    const fs::path folder = home / "Mewbarrow";
    // The lock is taken early in the start-up, before the desktop and the world are made.
    ASSERT_TRUE(waitForFile(folder / "instance.lock", 60s));
    // Most often the signal lands while the renderer prepares; it is handled when that returns.
    ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
    EXPECT_EQ(program.waitExit(180s), 0);
    EXPECT_TRUE(fs::exists(folder / "save.json"));
}

TEST_F(ProgramTest, ABadProfileExitsWithTwoAndCreatesNothing) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--profile", "../x"},
                                                std::vector<std::string>{"--profile", ""}}) {
        Program program(args, home, display.display());
        ASSERT_GT(program.pid, 0);
        EXPECT_EQ(program.waitExit(60s), 2);
        EXPECT_TRUE(fs::is_empty(home));
    }
}

TEST_F(ProgramTest, AProfileHasItsOwnFolder) {
    Program program({"--profile", "test", "--autostart"}, home, display.display());
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(waitForFile(home / "Mewbarrow-test" / "instance.lock", 60s));
    ASSERT_TRUE(waitForPanel(display, 180s));
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(::kill(program.pid, SIGINT), 0);
    EXPECT_EQ(program.waitExit(30s), 0);
    EXPECT_TRUE(fs::exists(home / "Mewbarrow-test" / "save.json"));
    EXPECT_FALSE(fs::exists(home / "Mewbarrow"));
}

// Runs that end before Qt is made, each with its own line on stderr and status 1, never a signal.
TEST_F(ProgramTest, StartsThatCannotRunExitWithOneAndSayWhy) {
    // A display number nobody serves: no socket and no lock file for it.
    int unserved = 400;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unserved)) ||
           fs::exists("/tmp/.X" + std::to_string(unserved) + "-lock"))
        ++unserved;
    const std::string number = std::to_string(unserved);
    std::ofstream(home / "Mewbarrow") << "a file where the data folder goes";
    struct Case {
        std::string display;
        std::string said;
    };
    for (const Case& c : {Case{":" + number, "Mewbarrow: cannot open the X display :" + number + ".\n"},
                          Case{display.display(), "Mewbarrow: cannot use the data folder " + (home / "Mewbarrow").string() +
                                                      ": Not a directory.\n"}}) {
        SCOPED_TRACE(c.display);
        const fs::path log = home / "stderr.txt";
        Program program({}, home, c.display, log);
        ASSERT_GT(program.pid, 0);
        EXPECT_EQ(program.waitExit(60s), 1);
        std::ifstream in(log);
        std::stringstream said;
        said << in.rdbuf();
        EXPECT_EQ(said.str(), c.said);
    }
    EXPECT_TRUE(fs::is_regular_file(home / "Mewbarrow"));
}

} // namespace
