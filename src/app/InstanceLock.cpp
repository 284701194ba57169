/*
 * Owns the instance lock as an open descriptor on instance.lock with a non-blocking exclusive
 * flock on it; the destructor's close() releases the lock.
 */
#include "app/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "model/SaveFiles.h"

InstanceLock::Taken InstanceLock::take(const std::filesystem::path& folder) {
    if (const int error = SaveFiles::makeFolder(folder)) return {nullptr, error};
    const std::filesystem::path path = folder / "instance.lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {nullptr, errno};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close(), which may overwrite it; EWOULDBLOCK here is the value
        // heldElsewhere() looks for.
        const int error = errno;
        ::close(fd);
        return {nullptr, error};
    }
    return {std::unique_ptr<InstanceLock>(new InstanceLock(fd)), 0};
}

InstanceLock::~InstanceLock() { ::close(fd); }
