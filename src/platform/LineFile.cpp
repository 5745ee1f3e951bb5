#include "platform/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace platform {
namespace {

// The open line files, for the signal handler: a fixed table it can walk without locks.
constexpr std::size_t kSlots = 16;
std::atomic<LineFile*> g_files[kSlots];

void Register(LineFile* f) {
    for (auto& slot : g_files) {
        LineFile* empty = nullptr;
        if (slot.compare_exchange_strong(empty, f)) return;
    }
    // More than the table holds: this one is flushed at frame ends only.
}

void Unregister(LineFile* f) {
    for (auto& slot : g_files) {
        LineFile* mine = f;
        if (slot.compare_exchange_strong(mine, nullptr)) return;
    }
}

}  // namespace

// Flags of every open: no link followed, no wait for a reader of a FIFO, not inherited.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

LineFile::LineFile(std::string path, Mode mode, Limits limits)
    : path_(std::move(path)),
      folder_(std::filesystem::path(path_).parent_path().string()),
      name_(std::filesystem::path(path_).filename().string()),
      mode_(mode),
      limits_(limits),
      buf_(new char[kBufferBytes]) {
    if (mode_ == Mode::KeepPrevious) {
        // The log of a session that crashed must outlive the next start. A rename moves a
        // link itself, never what it points to.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::rename(path_.c_str(), (path_ + ".1").c_str());
    }
    if (mode_ != Mode::Append) {
        fd_ = OpenFile(O_TRUNC);
        if (fd_ < 0) throw std::runtime_error("cannot open " + path_ + ": " + error_);
    }
    Register(this);
}

int LineFile::OpenFile(int extraFlags) {
    if (limits_.ownFolder && !folder_.empty()) {
        struct stat st {};
        if (::lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error_ = "folder " + folder_ + (S_ISLNK(st.st_mode) ? " is a link, not followed" : " is not a folder");
            return -1;
        }
    }
    int fd = ::open(path_.c_str(), kOpenFlags | extraFlags, 0644);
    if (fd < 0 && errno == ELOOP) {
        // A link where the file should be: the link goes (its target is left alone).
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path_.c_str()) == 0)
            fd = ::open(path_.c_str(), kOpenFlags | extraFlags | O_EXCL, 0644);
    }
    if (fd < 0) {
        error_ = std::string("cannot open: ") + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = "cannot open: not a regular file";
        return -1;
    }
    size_ = static_cast<std::size_t>(st.st_size);
    return fd;
}

bool LineFile::RotateIfFull(std::size_t adding) {
    if (limits_.rotateAtBytes == 0 || size_ == 0 || size_ + adding <= limits_.rotateAtBytes) return true;
    ::close(fd_);
    fd_ = -1;
    if (::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) {
        error_ = std::string("cannot start a new file: ") + std::strerror(errno);
        return false;
    }
    return Open();
}

LineFile::~LineFile() {
    Flush();
    Unregister(this);
    if (fd_ >= 0) ::close(fd_);
}

bool LineFile::Open() {
    if (fd_ >= 0) return true;
    std::error_code ec;
    if (!folder_.empty() && mode_ == Mode::Append) std::filesystem::create_directories(folder_, ec);
    fd_ = OpenFile(0);
    return fd_ >= 0;
}

bool LineFile::WriteOut(const char* data, std::size_t n, std::atomic<std::size_t>* progress) {
    while (n > 0) {
        const ssize_t w = ::write(fd_, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = std::string("cannot write: ") + (w < 0 ? std::strerror(errno) : "nothing written");
            // Opened again at the next try: the folder or the file may have been replaced.
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        size_ += static_cast<std::size_t>(w);
        if (progress) progress->store(progress->load(std::memory_order_relaxed) + static_cast<std::size_t>(w), std::memory_order_release);
    }
    return true;
}

bool LineFile::Flush() {
    const std::size_t from = written_.load(std::memory_order_relaxed);
    const std::size_t to = used_.load(std::memory_order_relaxed);
    if (from == to) return true;
    if (!Open() || !RotateIfFull(to - from) || !WriteOut(buf_.get() + from, to - from, &written_)) return false;
    // Emptied: the handler sees written_ > used_ in between and writes nothing.
    used_.store(0, std::memory_order_release);
    written_.store(0, std::memory_order_release);
    return true;
}

void LineFile::Append(std::string_view line) {
    const std::size_t need = line.size() + 1;
    if (used_.load(std::memory_order_relaxed) + need > kBufferBytes && !Flush()) {
        // The file cannot take anything: keep the newest lines, not the oldest.
        dropped_ += Waiting();
        used_.store(0, std::memory_order_release);
        written_.store(0, std::memory_order_release);
    }
    if (need > kBufferBytes) {
        // Longer than the whole buffer: straight to the file, after what waits.
        if (Open() && RotateIfFull(need) && WriteOut(line.data(), line.size()) && WriteOut("\n", 1)) return;
        dropped_ += need;
        return;
    }
    const std::size_t at = used_.load(std::memory_order_relaxed);
    std::memcpy(buf_.get() + at, line.data(), line.size());
    buf_[at + line.size()] = '\n';
    used_.store(at + need, std::memory_order_release);
}

std::size_t LineFile::TakeDroppedBytes() {
    const std::size_t n = dropped_;
    dropped_ = 0;
    return n;
}

void LineFile::FlushAllAfterCrash() {
    for (auto& slot : g_files) {
        LineFile* f = slot.load(std::memory_order_acquire);
        if (!f) continue;
        const std::size_t from = f->written_.load(std::memory_order_acquire);
        const std::size_t to = f->used_.load(std::memory_order_acquire);
        if (from >= to) continue;
        int fd = f->fd_;
        // Not opened yet: open() and mkdir() are async-signal-safe (the folder's own folder
        // is the data dir, which is there).
        if (fd < 0) {
            if (!f->folder_.empty()) ::mkdir(f->folder_.c_str(), 0755);
            if (f->limits_.ownFolder && !f->folder_.empty()) {
                // Through the folder opened without following a link, as Open() insists.
                const int dir = ::open(f->folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (dir >= 0) {
                    fd = ::openat(dir, f->name_.c_str(), kOpenFlags, 0644);
                    ::close(dir);
                }
            } else {
                fd = ::open(f->path_.c_str(), kOpenFlags, 0644);
            }
        }
        if (fd < 0) continue;
        const char* p = f->buf_.get() + from;
        std::size_t n = to - from;
        while (n > 0) {
            const ssize_t w = ::write(fd, p, n);
            if (w <= 0) break;
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        f->written_.store(to, std::memory_order_release);
    }
}

}  // namespace platform
