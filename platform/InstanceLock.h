// The single-instance lock: an exclusive flock on a lock file in the
// per-user folder. The kernel drops it when the holder ends or crashes.
#pragma once

#include <string>

namespace Platform {
class InstanceLock {
public:
    InstanceLock() : m_fd(-1) {}
    ~InstanceLock() { Release(); }
    // Lock file "<folder>/Vexal_Semaphore.lock". True when this process now
    // holds the lock; false when another process holds it (or on error).
    bool Acquire(const std::string& folder, const char* name = "Vexal_Semaphore");
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    int m_fd;
};
}  // namespace Platform
