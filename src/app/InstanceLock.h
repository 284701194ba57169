#pragma once

#include <filesystem>
#include <memory>

// An exclusive lock on a file in the data folder, held for the life of the process, so that
// two copies of the program never share one save file. The kernel drops it when the process
// ends, however it ends.
class InstanceLock {
public:
    // None when another process holds the lock (or the lock file cannot be made).
    static std::unique_ptr<InstanceLock> take(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd(fd) {}
    int fd;
};
