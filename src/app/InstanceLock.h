#pragma once

#include <cerrno>
#include <filesystem>
#include <memory>

// An exclusive lock on a file in the data folder, held for the life of the process, so that
// two copies of the program never share one save file. The kernel drops it when the process
// ends, however it ends.
class InstanceLock {
public:
    struct Taken {
        std::unique_ptr<InstanceLock> lock;
        int error = 0;  // without the lock: why not, an errno value

        // Another process holds the lock; any other error is the folder's or the file's.
        bool heldElsewhere() const { return !lock && error == EWOULDBLOCK; }
    };

    // Makes the folder (mode 0700) when missing, then takes the lock without waiting.
    static Taken take(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    explicit InstanceLock(int fd) : fd(fd) {}
    int fd;
};
