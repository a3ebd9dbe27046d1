// Single-instance lock on flock.
#include "platform/InstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

bool InstanceLock::Acquire(const std::string& folder, const char* name) {
    if (m_fd >= 0) return true;
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name ? name : "Vexal_Semaphore";
    path += ".lock";
    // Only another holder refuses: a lock file that cannot be made (a
    // read-only folder) or a file system without locks lets the game run
    // unlocked rather than claim that a second copy is running.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}

void InstanceLock::Release() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace Platform
