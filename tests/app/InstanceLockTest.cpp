/*
 * Tests the per-folder instance lock. Taking it creates the folder with owner-only permissions and
 * holds the lock through an open file, and a second take reports that the lock is held elsewhere.
 * A path that cannot be used as a folder yields an errno without reporting another holder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mewbarrow-lock-XXXXXX";
        root = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ignored;
        // Restores the owner's rights first, because the read-only closed folder would otherwise
        // stop remove_all from clearing the tree.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

TEST_F(InstanceLockTest, MakesTheFolderAndRefusesASecondHolder) {
    const fs::path folder = root / "data" / "Mewbarrow";
    const InstanceLock::Taken first = InstanceLock::take(folder);
    ASSERT_TRUE(first.lock) << first.error;
    // Only the owner's read, write and execute bits are set on the created folder.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // A lock is held by an open file: a second open of it, even in this process, is refused.
    const InstanceLock::Taken second = InstanceLock::take(folder);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.heldElsewhere());
}

TEST_F(InstanceLockTest, AFolderThatCannotBeUsedIsNotAnotherHolder) {
    std::ofstream(root / "file") << "not a folder";
    fs::create_directory(root / "closed");
    fs::permissions(root / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        fs::path folder;
        int error;
    };
    // The cases are a regular file where the folder should be, a path under that file, and a path
    // under a folder without write permission.
    for (const Case& c : {Case{root / "file", ENOTDIR}, Case{root / "file" / "Mewbarrow", ENOTDIR},
                          Case{root / "closed" / "Mewbarrow", EACCES}}) {
        SCOPED_TRACE(c.folder);
        if (c.error == EACCES && ::geteuid() == 0) continue;  // root writes anywhere
        const InstanceLock::Taken taken = InstanceLock::take(c.folder);
        EXPECT_FALSE(taken.lock);
        // heldElsewhere stays false because the failure comes from the folder itself and is
        // reported through errno.
        EXPECT_FALSE(taken.heldElsewhere());
        EXPECT_EQ(taken.error, c.error);
    }
}

}  // namespace
