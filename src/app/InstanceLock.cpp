/*
 * Claims the data folder by taking an exclusive flock on a file inside it, and keeps the
 * descriptor open as long as the object lives, because closing it gives the lock up. The process
 * id written into the file only feeds the message a refused second game prints.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <spdlog/spdlog.h>

namespace app {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

bool InstanceLock::Acquire(const std::string& dataDir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    // Opened without O_TRUNC, so a game that loses the lock can still read the holder's id.
    // O_CLOEXEC keeps programs started by exec from inheriting the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        spdlog::warn("instance lock: cannot open {}: {}", path, std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char pid[32] = {};
        ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
        std::string other = n > 0 ? std::string(pid, size_t(n)) : std::string("?");
        while (!other.empty() && (other.back() == '\n' || other.back() == ' ')) other.pop_back();
        close(fd);
        error = "Atelier is already running with the data folder " + dataDir + " (process " + other +
                "). Close that game first, or start this one with another --data-dir.";
        return false;
    }
    // Who holds it, for the message a second game prints.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace app
