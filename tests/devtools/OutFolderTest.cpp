/*
 * Tests OutFolder, which writes under the out/ subfolder of a data folder it is given as an open
 * directory descriptor. Every test puts a save.json beside out/ and checks its bytes afterwards,
 * so any write that escapes out/ shows up. The cases cover which names are accepted, the mode out/
 * is made with, a link at the target being replaced, links to folders anywhere on the way being
 * refused, and appends going only to regular files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "devtools/OutFolder.h"
#include "GoldenText.h"

namespace {

namespace fs = std::filesystem;

// A data folder holding a save, and the out/ folder on it.
class OutFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mewbarrow-out-XXXXXX";
        root = mkdtemp(pattern);
        data = root / "data";
        fs::create_directory(data);
        std::ofstream(data / "save.json") << saveBytes;
        // O_DIRECTORY makes the open fail unless data is a folder; the descriptor is declared
        // before out, so it outlives the OutFolder holding its raw number.
        descriptor = FileDescriptor(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        out = std::make_unique<OutFolder>(descriptor.get());
    }
    void TearDown() override {
        // Destroys the OutFolder before its folder is removed.
        out.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    bool saveUntouched() const { return readText(data / "save.json") == saveBytes; }

    const std::string saveBytes = "{\"version\":2}";
    fs::path root;
    fs::path data;
    FileDescriptor descriptor;
    std::unique_ptr<OutFolder> out;
};

TEST_F(OutFolderTest, OnlyNamesUnderOutAreWritten) {
    // By these cases a name has at most four components and 200 characters, uses only ASCII
    // letters, digits, '-', '_' and '.', and has no empty, "." or ".." component and no leading
    // slash.
    const std::vector<std::pair<std::string, bool>> cases{
        {"a.png", true},
        {"sub/a.png", true},
        {"a/b/c/d.txt", true},
        {"A-z_0.9", true},
        {std::string(200, 'a'), true},
        {"../save.json", false},
        {"/tmp/x", false},
        {".", false},
        {"..", false},
        {"a/../b", false},
        {"a//b", false},
        {"a/", false},
        {"", false},
        {"a b", false},
        {"\xC3\xA4.png", false},
        {"a/b/c/d/e", false},
        {std::string(201, 'a'), false},
        {"a\x01.png", false},
        {"a\\b", false},
    };
    for (const auto& [path, written] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OutFolder::acceptable(path), written);
        // replace must agree with acceptable on every name, and a refusal must say why.
        const OutFolder::Outcome outcome = out->replace(path, "bytes");
        EXPECT_EQ(outcome.ok, written) << outcome.why;
        if (written) {
            EXPECT_EQ(readText(data / "out" / path), "bytes");
        } else {
            EXPECT_FALSE(outcome.why.empty());
        }
        EXPECT_TRUE(saveUntouched());
    }
    // Made private to the user, with no temporary file left behind.
    struct stat info {};
    ASSERT_EQ(::stat((data / "out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A dot-named entry left behind would be a stray temporary file from a replacing write.
    for (const auto& entry : fs::recursive_directory_iterator(data / "out"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(OutFolderTest, AReplacingWriteReplacesALinkInsteadOfFollowingIt) {
    fs::create_directory(data / "out");
    fs::create_symlink("../save.json", data / "out" / "l.png");
    // The link is swapped for a regular file holding the new bytes, so the save it pointed at
    // keeps its own.
    ASSERT_TRUE(out->replace("l.png", "picture"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "out" / "l.png")));
    EXPECT_EQ(readText(data / "out" / "l.png"), "picture");
    EXPECT_TRUE(saveUntouched());
}

TEST_F(OutFolderTest, ALinkedFolderOnTheWayIsRefused) {
    fs::create_directory(data / "out");
    // "up" points back at the data folder, so up/save.json would reach the save.
    fs::create_directory_symlink("..", data / "out" / "up");
    EXPECT_FALSE(out->replace("up/save.json", "x"));
    EXPECT_FALSE(out->append("up/save.json", "x"));
    EXPECT_TRUE(saveUntouched());

    // out/ itself a link.
    fs::remove_all(data / "out");
    // With out/ itself a link to the data folder, even a plain name would land on the save.
    fs::create_directory_symlink(".", data / "out");
    EXPECT_FALSE(out->replace("save.json", "x"));
    EXPECT_TRUE(saveUntouched());
}

TEST_F(OutFolderTest, AppendsGoOnlyToRegularFiles) {
    ASSERT_TRUE(out->append("perf.txt", "one\n"));
    ASSERT_TRUE(out->append("perf.txt", "two\n"));
    EXPECT_EQ(readText(data / "out" / "perf.txt"), "one\ntwo\n");

    fs::create_symlink("../save.json", data / "out" / "link.txt");
    EXPECT_FALSE(out->append("link.txt", "x"));
    // A fifo and a folder are refused as append targets, and a folder as a replace target too.
    ASSERT_EQ(::mkfifo((data / "out" / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(out->append("fifo", "x"));
    fs::create_directory(data / "out" / "folder");
    EXPECT_FALSE(out->append("folder", "x"));
    EXPECT_FALSE(out->replace("folder", "x"));
    EXPECT_FALSE(out->append("../save.json", "x"));
    EXPECT_TRUE(saveUntouched());
}

}  // namespace
