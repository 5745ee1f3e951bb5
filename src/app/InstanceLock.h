#pragma once
// One game per data dir: two would write the same saves and store at once. The lock is an
// advisory lock on "<data dir>/atelier.lock", released by the system when the process ends
// (also when it is killed), so a crash never leaves the dir locked.
#include <string>

namespace app {

class InstanceLock {
public:
    static constexpr const char* kFileName = "atelier.lock";

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the data dir; false with `error` (naming the dir and the other process) when
    // another game holds it. A lock file that cannot be made at all (a read-only dir)
    // does not stop the game: nothing can be written there by either.
    bool Acquire(const std::string& dataDir, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace app
