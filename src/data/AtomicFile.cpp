#include "data/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

std::string Errno(const char* step, const std::string& path) { return std::string(step) + " " + path + ": " + std::strerror(errno); }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmpl = path + kTempFileMarker + "XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        error = Errno("create", tmpl);
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* step, const std::string& what) {
        error = Errno(step, what);
        if (fd >= 0) close(fd);
        unlink(tmp.c_str());
        return false;
    };
    fchmod(fd, 0644);
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", tmp);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) return fail("fsync", tmp);
    if (close(fd) != 0) {
        fd = -1;
        return fail("close", tmp);
    }
    fd = -1;
    if (rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", path);
    // Temporary files of earlier interrupted writes of this target are garbage now.
    std::error_code ec;
    const std::string prefix = target.filename().string() + kTempFileMarker;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    }
    // The rename is durable only once the folder entry is on disk.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}
