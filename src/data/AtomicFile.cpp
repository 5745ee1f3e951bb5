/*
 * Each write fills a uniquely named file beside the target and renames it into place as the last
 * step that can fail, so a reader opening the target sees whole contents. Backups get a hard link,
 * or go through that same write when linking fails. Both report failures through one helper that
 * also keeps the errno. That errno, the test fault and the sync count are plain globals without a
 * lock.
 */
#include "data/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <vector>

namespace {

int g_writeFault = 0;
int g_lastErrno = 0;
unsigned long long g_synced = 0;

// Has to run before any cleanup, since close or unlink may overwrite errno.
std::string Errno(const char* step, const std::string& path) {
    g_lastErrno = errno;
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error, WriteSync sync) {
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmpl = path + kTempFileMarker + "XXXXXX";
    // mkstemp replaces the six X in place, so it needs a writable, null-terminated copy.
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
    // mkstemp creates the file for its owner alone, and the rename would carry that mode over to
    // the target.
    fchmod(fd, 0644);
    if (g_writeFault != 0) {
        errno = g_writeFault;
        return fail("write", tmp);
    }
    const char* p = contents.data();
    size_t left = contents.size();
    // write may take fewer bytes than asked: with 10 left and 4 written, p moves on by 4 and the
    // next pass offers the other 6.
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", tmp);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (sync == WriteSync::Disk && fsync(fd) != 0) return fail("fsync", tmp);
    if (close(fd) != 0) {
        // Marks the descriptor as given up, so that fail does not close it a second time.
        fd = -1;
        return fail("close", tmp);
    }
    fd = -1;
    if (rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", path);
    // Temporary files of earlier interrupted writes of this target are garbage now.
    std::error_code ec;
    const std::string prefix = target.filename().string() + kTempFileMarker;
    // By now this write's own temporary name is gone. Every name with the prefix is removed, so
    // two writes of one target must not overlap.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    }
    if (sync == WriteSync::System) return true;
    // The rename is durable only once the folder entry is on disk.
    ++g_synced;
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void SetAtomicWriteFault(int err) { g_writeFault = err; }

int LastAtomicWriteErrno() { return g_lastErrno; }

unsigned long long AtomicWritesSynced() { return g_synced; }

bool KeepAsBackup(const std::string& path, const std::string& backup, std::string& error) {
    // The file is complete and on disk already: a second name for it costs no copy.
    std::string tmp = backup + kTempFileMarker + "link" + std::to_string(getpid());
    // A leftover with the same process ID would make link fail, because link never replaces an
    // existing name.
    unlink(tmp.c_str());
    if (link(path.c_str(), tmp.c_str()) == 0) {
        if (rename(tmp.c_str(), backup.c_str()) == 0) return true;
        error = Errno("rename", backup);
        unlink(tmp.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Errno("read", path);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return WriteFileAtomically(backup, ss.str(), error);
}

std::string SetFileAside(const std::string& path, const char* marker, std::time_t now) {
    // A time the calendar cannot show (a clock far off) still names the file: by its seconds.
    char stamp[32] = {};
    std::tm tm{};
    if (!gmtime_r(&now, &tm) || std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm) == 0)
        std::snprintf(stamp, sizeof stamp, "%lld", static_cast<long long>(now));
    std::string aside = path + marker + stamp;
    std::error_code ec;
    // With `now` 0 the stamp is "19700101-000000"; if that name exists, "-1" is tried next. The
    // check matters because rename would silently replace an existing file.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = path + marker + stamp + "-" + std::to_string(n);
    if (rename(path.c_str(), aside.c_str()) != 0) return {};
    return aside;
}
