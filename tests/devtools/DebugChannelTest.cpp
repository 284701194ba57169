/*
 * Exercises the developer channel that polls the data folder for a command file, runs its lines
 * through the hooks and removes it, never leaving a cmd.txt.run copy behind. The cases cover how
 * lines and words are split, and how text that is not UTF-8 is moved to cmd.txt.rejected. They
 * also cover files the channel refuses to take, a rename that cannot happen, folder permissions
 * that switch the channel off, the enabled switch, and a command whose hook is missing. Each send
 * writes cmd.txt and advances the simulated clock by one poll interval; the fixture records pages,
 * panel and quit calls and captures stderr in log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devtools/ChannelFixture.h"
#include "support/OffscreenGui.h"
#include "GoldenText.h"

namespace {

namespace fs = std::filesystem;

// A user id other than the test's, given to files and the folder in the cases that need root.
constexpr uid_t nobody = 65534;

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines "window 0" onwards, at least nine bytes each; 70 * 1024 / 9 = 7964 of them come to more
// than 64 KiB.
std::string numberedWindowLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "window " + std::to_string(i) + "\n";
    return text;
}

class DebugChannelTest : public ChannelFixture {};

TEST_F(DebugChannelTest, TheLinesOfACommandFileRunInOrderAndTheFileGoes) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> pages;
        bool fileStays = false;
        std::size_t logLines = 0;
    };
    std::vector<std::string> first256;
    for (int i = 0; i < 256; ++i) first256.push_back(std::to_string(i));
    // An empty file is the one text left in place. A 2048-character line and the lines past the
    // 256th are each dropped with a single log line. A tab does not split words, and a byte-order
    // mark counts only at the very start.
    const std::vector<Case> cases{
        {"two lines", "window a\nwindow b\n", {"a", "b"}},
        {"no newline at the end", "window a", {"a"}},
        {"empty: left in place", "", {}, true},
        {"blanks only", "  \n\n \n", {}},
        {"CRLF", "window a\r\nwindow b\r\n", {"a", "b"}},
        {"a byte-order mark first", "\xEF\xBB\xBFwindow a\nwindow b\n", {"a", "b"}},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"a byte-order mark later is part of its line", "window a\n\xEF\xBB\xBFwindow b\n", {"a"}},
        {"runs of spaces", "window   a \n", {"a"}},
        {"a tab is no separator", "window\ta\n", {}},
        {"UTF-8 word", "window \xC3\xA4\n", {"\xC3\xA4"}},
        {"a long line is skipped", "window a\nwindow " + std::string(2048, 'x') + "\nwindow b\n", {"a", "b"}, false, 1},
        {"only the first 256 lines", numberedWindowLines(300), first256, false, 1},
        {"nothing after quit", "window a\nquit\nwindow b\n", {"a"}},
    };
    // One channel serves all cases; pages and the log are cleared between them.
    install();
    ASSERT_TRUE(channel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pages.clear();
        log.str("");
        send(c.text);
        EXPECT_EQ(pages, c.pages);
        // Every other text is removed once run, and no renamed copy may stay behind.
        EXPECT_EQ(present("cmd.txt"), c.fileStays);
        EXPECT_FALSE(present("cmd.txt.run"));
        EXPECT_EQ(logLines().size(), c.logLines) << log.str();
        if (c.fileStays) fs::remove(folder() / "cmd.txt");
    }
    // Only the "nothing after quit" case quits, so the hook fires exactly once.
    EXPECT_EQ(quitCalls, 1);
}

// One bad sequence anywhere stops the whole file: even a valid "window a" before it does not run,
// the bytes are kept unchanged as cmd.txt.rejected, and one line is logged.
TEST_F(DebugChannelTest, ATextThatIsNotUtf8IsKeptAsRejectedAndNotRun) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a lone continuation byte", "window a\n\x80\n"},
        {"an overlong slash", "window \xC0\xAF\n"},
        {"a surrogate", "window \xED\xA0\x80\n"},
        {"above U+10FFFF", "window \xF4\x90\x80\x80\n"},
        {"cut off at the end", "window a\n\xE2\x82"},
    };
    install();
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        log.str("");
        send(text);
        EXPECT_TRUE(pages.empty());
        EXPECT_FALSE(present("cmd.txt"));
        EXPECT_EQ(readText(folder() / "cmd.txt.rejected"), text);
        EXPECT_EQ(logLines().size(), 1u) << log.str();
    }
}

// Files the channel must not take: each stays where it is, runs nothing and is reported once,
// and a proper file after it runs.
TEST_F(DebugChannelTest, OnlyARegularFileOfTheUsersOwnUpTo64KiBIsTaken) {
    struct Case {
        std::string name;
        std::function<void(const fs::path& cmd)> make;
        bool needsRoot = false;
    };
    const fs::path outside = root / "outside.txt";
    const std::vector<Case> cases{
        {"a symbolic link to a file",
         [&](const fs::path& cmd) {
             writeFile(outside, "window linked\n");
             fs::create_symlink(outside, cmd);
         }},
        {"a FIFO", [](const fs::path& cmd) { ASSERT_EQ(::mkfifo(cmd.c_str(), 0600), 0); }},
        {"70 KiB", [](const fs::path& cmd) { writeFile(cmd, numberedWindowLines(70 * 1024 / 9)); }},
        {"another user's file",
         [](const fs::path& cmd) {
             writeFile(cmd, "window theirs\n");
             ASSERT_EQ(::chown(cmd.c_str(), nobody, nobody), 0);
         },
         true},
    };
    install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changing a file's owner needs root; without it that case is skipped.
        if (c.needsRoot && ::geteuid() != 0) continue;
        log.str("");
        const fs::path cmd = folder() / "cmd.txt";
        c.make(cmd);
        // A FIFO without a writer would block a plain open for ever: the watchdog ends the test.
        ::alarm(2);
        poll();
        // Two polls but one log line: a refused file is reported once, not on every poll.
        poll();
        ::alarm(0);
        EXPECT_TRUE(pages.empty());
        EXPECT_TRUE(present("cmd.txt"));
        EXPECT_FALSE(present("cmd.txt.run"));
        EXPECT_EQ(logLines().size(), 1u) << log.str();
        fs::remove(cmd);
        // The channel is not stuck afterwards: a proper file sent next runs.
        send("window ok\n");
        EXPECT_EQ(pages, std::vector<std::string>{"ok"});
        pages.clear();
    }
    // The link's target is left unchanged.
    EXPECT_EQ(readText(outside), "window linked\n");
}

TEST_F(DebugChannelTest, AFileThatCannotBeRenamedNeverRuns) {
    install();
    // Even root cannot rename a file over a folder.
    fs::create_directory(folder() / "cmd.txt.run");
    send("window a\n");
    poll();
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(present("cmd.txt"));
    EXPECT_EQ(logLines().size(), 1u) << log.str();

    fs::remove(folder() / "cmd.txt.run");
    poll();
    EXPECT_EQ(pages, std::vector<std::string>{"a"});
}

TEST_F(DebugChannelTest, AFolderOthersCanWriteOrThatIsNotOursTurnsTheChannelOff) {
    makeAndStart();
    ASSERT_TRUE(DevCommands::write(folder(), "window a\n"));

    // Group-writable mode 0775 is enough to refuse the folder.
    ASSERT_EQ(::chmod(folder().c_str(), 0775), 0);
    install();
    EXPECT_FALSE(channel);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "Mewbarrow: developer channel off: " + folder().string() + " is writable by others or not yours");

    ASSERT_EQ(::chmod(folder().c_str(), 0700), 0);
    // Root can hand the folder to another owner; the channel is then refused for ownership too.
    if (::geteuid() == 0) {
        log.str("");
        ASSERT_EQ(::chown(folder().c_str(), nobody, nobody), 0);
        install();
        EXPECT_FALSE(channel);
        EXPECT_EQ(logLines().size(), 1u);
        ASSERT_EQ(::chown(folder().c_str(), 0, 0), 0);
    }
    // With no channel the file written before stays unread.
    poll();
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(present("cmd.txt"));
}

TEST_F(DebugChannelTest, NothingPollsWithoutTheSwitchOrAfterTheChannelGoes) {
    makeAndStart();
    DebugHooks::enabled = false;
    // With the switch off, install returns no channel.
    EXPECT_FALSE(DebugHooks::install(*world, folder(), {}, log));

    install();
    ASSERT_TRUE(channel);
    // Once the channel is destroyed, the clock's polls no longer reach it.
    channel.reset();
    send("window a\n");
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(present("cmd.txt"));
}

TEST_F(DebugChannelTest, ACommandWithoutItsHookSaysSoAndTheRestRuns) {
    makeAndStart();
    DebugHooks::enabled = true;
    // Empty hooks: two lines are logged in all, the first for panel, and the other lines are still
    // run.
    channel = DebugHooks::install(*world, folder(), {}, log);
    ASSERT_TRUE(channel);
    send("panel\ntrust 5\nwindow home\n");
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 2u) << log.str();
    EXPECT_EQ(lines[0], "Mewbarrow: 'panel' needs the status panel, which this build does not have yet");
}

}  // namespace
