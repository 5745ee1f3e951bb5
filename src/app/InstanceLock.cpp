/*
 * Keeps a data folder to one process at a time by means of a non-blocking flock on a file inside
 * it. Acquire opens the file, makes sure it is a regular one, locks it and then writes its pid
 * there, which a refused process reads back for its message. The descriptor kept in fd_ carries
 * the lock, so the object has to live as long as the folder is in use.
 */
#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // Never through a link (a link there could make the pid below overwrite any file).
    constexpr int kFlags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = open(path.c_str(), kFlags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // Not ours: the link goes, its target stays as it is.
        spdlog::warn("instance lock: {} is a link; replaced by a file of its own", path);
        // O_EXCL makes this open fail if something else has taken the name since the unlink, so
        // only a file created here is accepted.
        if (unlink(path.c_str()) == 0) fd = open(path.c_str(), kFlags | O_EXCL, 0644);
    }
    if (fd < 0) {
        spdlog::warn("instance lock: cannot open {}: {}", path, std::strerror(errno));
        return true;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        spdlog::warn("instance lock: {} is not a regular file; running without the lock", path);
        close(fd);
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
    // Written only once the lock is held, so a refused process leaves the holder's pid alone.
    // Truncating first drops the tail of a longer old pid.
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace app
