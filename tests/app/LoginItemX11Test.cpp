#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

#include "DesktopEntryText.h"
#include "RunningProgram.h"
#include "X11TestDisplay.h"
#include "X11Windows.h"

// "Open at login" in the built program, switched on from the keyboard through XTest on a
// desktop without a tray, and the entry it writes started as a session would start it after the
// next login.

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using X11Windows::managedWindowsOf;
using X11Windows::waitUntil;

class LoginItemX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(display.error(), "");
        char pattern[] = "/tmp/mewbarrow-login-XXXXXX";
        home = mkdtemp(pattern);
        const char* old = std::getenv("HOME");
        savedHome = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("HOME", (home / "home").c_str(), 1);
    }
    void TearDown() override {
        if (savedHome)
            setenv("HOME", savedHome->c_str(), 1);
        else
            unsetenv("HOME");
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    void key(const std::string& keys) { display.run({"xdotool", "key", "--delay", "150", keys}); }

    X11TestDisplay display{X11TestDisplay::Options{.windowManager = true}};
    fs::path home;
    std::optional<std::string> savedHome;
};

TEST_F(LoginItemX11Test, OpenAtLoginWritesAnEntryThatStartsTheProgramWithNoWindow) {
    // Program points XDG_CONFIG_HOME at the data home's config folder.
    const fs::path entry = home / "config" / "autostart" / "mewbarrow.desktop";
    {
        Program program({}, home, display.display());
        ASSERT_GT(program.pid, 0);
        // Without a tray the window opens at launch, with the keyboard in its page list.
        std::vector<xcb_window_t> ours;
        ASSERT_TRUE(waitUntil([&] { return !(ours = managedWindowsOf(display, program.pid)).empty(); }, 180s));
        ASSERT_TRUE(waitUntil([&] { return X11Windows::activeWindow(display) == ours.front(); }, 30s));
        std::this_thread::sleep_for(1s);
        key("ctrl+comma");
        std::this_thread::sleep_for(1s);
        // Backwards from the page list: the page's last control is "Quit Mewbarrow", the one
        // before it "Open at login".
        key("shift+Tab");
        key("shift+Tab");
        key("space");
        ASSERT_TRUE(waitForFile(entry, 30s)) << "no entry written";
        ASSERT_EQ(::kill(program.pid, SIGTERM), 0);
        EXPECT_EQ(program.waitExit(60s), 0);
    }

    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<std::vector<std::string>> exec = DesktopEntryText::exec(text);
    ASSERT_TRUE(exec) << text;
    ASSERT_EQ(exec->size(), 2u) << text;
    EXPECT_EQ(fs::path((*exec)[0]), fs::canonical(MEWBARROW_PROGRAM));
    EXPECT_EQ((*exec)[1], "--autostart");

    // As the session starts it after the next login: the program runs, and no window opens.
    Program atLogin({exec->begin() + 1, exec->end()}, home, display.display());
    ASSERT_GT(atLogin.pid, 0);
    ASSERT_TRUE(waitForFile(home / "Mewbarrow" / "instance.sock", 180s));
    std::this_thread::sleep_for(5s);
    EXPECT_TRUE(atLogin.running());
    EXPECT_TRUE(managedWindowsOf(display, atLogin.pid).empty());
    ASSERT_EQ(::kill(atLogin.pid, SIGTERM), 0);
    EXPECT_EQ(atLogin.waitExit(60s), 0);
}

}  // namespace
