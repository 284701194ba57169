/*
 * Writes the autostart entry into a fresh temporary folder, with HOME inside it and
 * XDG_CONFIG_HOME unset. Each entry is read back as text, its Exec line is parsed, and the file is
 * run through desktop-file-validate. The cases cover awkward program paths that must round-trip
 * exactly, the exact text written, on and off state, a profile's separate file, the refusal of
 * control characters, an autostart path that is a regular file, and how the user folder follows
 * XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "DesktopEntryText.h"
#include "app/AutostartEntry.h"
#include "app/DesktopExec.h"
#include "support/ScopedEnvironment.h"

// The login item's desktop entry, written into temporary folders and read back the way a
// session's autostart reads it.

namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes; a file that can't be opened yields an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// desktop-file-validate's complaints about the file; empty when it finds none.
std::string validatorErrors(const fs::path& file) {
    // The path is wrapped in single quotes for the shell. The trailing echo appends the exit
    // status, so a clean run's entire output is exactly "exit 0\n".
    const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1; echo \"exit $?\"";
    std::string output;
    // If the pipe can't be opened, output stays empty and an empty string comes back.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
        pclose(pipe);
    }
    // Any other output, exit line included, is returned whole, so a failing expectation prints
    // what the validator said.
    return output == "exit 0\n" ? std::string() : output;
}

class AutostartEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the six Xs in place, so the pattern must be a writable array; root
        // becomes the new folder.
        char pattern[] = "/tmp/mewbarrow-autostart-XXXXXX";
        root = mkdtemp(pattern);
        environment.set("HOME", (root / "home").string());
        // With it unset, the user folder falls back to HOME/.config; TearDown restores the real
        // environment.
        environment.unset("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        environment.restore();
        std::error_code ignored;
        // The error_code overload keeps cleanup from throwing.
        fs::remove_all(root, ignored);
    }

    fs::path root;
    ScopedEnvironment environment;
};

TEST_F(AutostartEntryTest, ExecGivesBackTheProgramPathExactly) {
    struct Case {
        std::string program;
        std::optional<std::string> profile;
    };
    // The paths carry characters that the shell or a desktop entry treats specially: space,
    // percent, double quote, dollar, backslash, backtick, apostrophe, parentheses, semicolon,
    // question mark and hash. The last case adds a profile.
    const std::vector<Case> cases{
        {"/opt/mew/mewbarrow", std::nullopt},
        {"/opt/a b/mewbarrow", std::nullopt},
        {"/x/100%/m", std::nullopt},
        {"/x/a\"b/m", std::nullopt},
        {"/x/$HOME/m", std::nullopt},
        {"/x/back\\slash/m", std::nullopt},
        {"/x/tick`tock/m", std::nullopt},
        {"/x/it's (mine); ok?/m#1", std::nullopt},
        {"/opt/a b/mewbarrow", std::string("work")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + (c.profile ? " --profile " + *c.profile : ""));
        // The same folder is reused for every case and removed at the end of each, so no case sees
        // another's file.
        const fs::path folder = root / "autostart";
        const AutostartEntry entry(folder, c.program, c.profile);
        ASSERT_EQ(entry.enable(), std::nullopt);
        EXPECT_EQ(entry.file().filename(), c.profile ? "mewbarrow-" + *c.profile + ".desktop" : "mewbarrow.desktop");
        const std::string text = readFile(entry.file());
        std::vector<std::string> expected{c.program, "--autostart"};
        if (c.profile) expected.insert(expected.end(), {"--profile", *c.profile});
        // The parsed Exec must give back the program exactly, followed by --autostart and, with a
        // profile, --profile and its name.
        EXPECT_EQ(DesktopEntryText::exec(text), expected) << text;
        EXPECT_EQ(validatorErrors(entry.file()), "");
        fs::remove_all(folder);
    }
}

TEST_F(AutostartEntryTest, TheFileSaysWhatAndHowToStart) {
    const AutostartEntry entry(root / "autostart", "/opt/mew/mewbarrow");
    ASSERT_EQ(entry.enable(), std::nullopt);
    // The whole file is compared, so line order and the final newline matter.
    EXPECT_EQ(readFile(entry.file()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Mewbarrow\n"
              "Comment=A stray cat for your desktop\n"
              "Exec=/opt/mew/mewbarrow --autostart\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    // Nothing but the entry is left in the folder: the temporary file was renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "autostart"), fs::directory_iterator()), 1);
}

TEST_F(AutostartEntryTest, OnExactlyWhileTheFileExists) {
    // The folder is three levels that don't exist yet; enable creates them. Disabling while off
    // returns no error.
    const AutostartEntry entry(root / "made" / "on" / "demand", "/opt/mew/mewbarrow");
    EXPECT_FALSE(entry.isOn());
    EXPECT_EQ(entry.disable(), std::nullopt);  // already off
    ASSERT_EQ(entry.enable(), std::nullopt);
    EXPECT_TRUE(entry.isOn());
    ASSERT_EQ(entry.enable(), std::nullopt);  // written again over the old one
    EXPECT_TRUE(entry.isOn());
    ASSERT_EQ(entry.disable(), std::nullopt);
    EXPECT_FALSE(entry.isOn());
    EXPECT_FALSE(fs::exists(entry.file()));

    // A profile's entry lives beside the user's own and leaves it alone.
    const AutostartEntry own(root / "shared", "/opt/mew/mewbarrow");
    // Same folder but a different file name, so disabling the profile's entry leaves the user's
    // own entry on.
    const AutostartEntry work(root / "shared", "/opt/mew/mewbarrow", "work");
    ASSERT_EQ(own.enable(), std::nullopt);
    ASSERT_EQ(work.enable(), std::nullopt);
    ASSERT_EQ(work.disable(), std::nullopt);
    EXPECT_TRUE(own.isOn());
}

TEST_F(AutostartEntryTest, APathNoExecLineCanCarryIsRefused) {
    // Newline, tab and BEL are each refused. The error names the problem and the file, and not
    // even the folder is created.
    for (const std::string& program : std::vector<std::string>{"/x/new\nline/m", "/x/tab\there/m", "/x/bell\x07/m"}) {
        const AutostartEntry entry(root / "autostart", program);
        const std::optional<std::string> error = entry.enable();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("control character"), std::string::npos) << *error;
        EXPECT_NE(error->find(entry.file().string()), std::string::npos) << *error;
        EXPECT_FALSE(fs::exists(root / "autostart"));
        EXPECT_FALSE(entry.isOn());
    }
    // DesktopExec::value itself returns nothing for such an argument.
    EXPECT_EQ(DesktopExec::value({"/x/new\nline/m"}), std::nullopt);
}

TEST_F(AutostartEntryTest, AnAutostartThatIsAFileIsAnErrorAndNothingIsWritten) {
    // Fails for root too: no permission bit is involved.
    fs::create_directories(root / "config");
    // A regular file sits where the autostart folder would be.
    std::ofstream(root / "config" / "autostart") << "not a folder";
    const AutostartEntry entry(root / "config" / "autostart", "/opt/mew/mewbarrow");
    const std::optional<std::string> error = entry.enable();
    ASSERT_TRUE(error);
    // The error is the system message followed by the path in parentheses, and the existing file
    // is left untouched.
    EXPECT_EQ(*error, "Not a directory (" + (root / "config" / "autostart").string() + ")");
    EXPECT_FALSE(entry.isOn());
    EXPECT_EQ(readFile(root / "config" / "autostart"), "not a folder");
}

TEST_F(AutostartEntryTest, TheUserFolderFollowsAnAbsoluteConfigHomeOnly) {
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME/.config; only an absolute
    // one is used, with autostart appended.
    EXPECT_EQ(AutostartEntry::userFolder(), root / "home" / ".config" / "autostart");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(AutostartEntry::userFolder(), root / "home" / ".config" / "autostart");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(AutostartEntry::userFolder(), root / "home" / ".config" / "autostart");
    setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
    EXPECT_EQ(AutostartEntry::userFolder(), root / "xdg" / "autostart");
}

}  // namespace
