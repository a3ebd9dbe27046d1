// The single-instance lock: an exclusive flock on a lock file in the
// per-user folder. The kernel drops it when the holder ends or crashes.
#pragma once

#include <string>

namespace Platform {
class InstanceLock {
public:
    InstanceLock() : m_fd(-1) {}
    ~InstanceLock() { Release(); }
    // Lock file "<folder>/Vexal_Semaphore.lock". False only when another
    // process holds the lock. True otherwise: the lock is now held, or it
    // could not be made at all (IsHeld() then says false).
    bool Acquire(const std::string& folder, const char* name = "Vexal_Semaphore");
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    int m_fd;
};
}  // namespace Platform
