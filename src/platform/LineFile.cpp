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

LineFile::LineFile(std::string path, Mode mode)
    : path_(std::move(path)),
      folder_(std::filesystem::path(path_).parent_path().string()),
      mode_(mode),
      buf_(new char[kBufferBytes]) {
    if (mode_ == Mode::Truncate) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot open " + path_ + ": " + std::strerror(errno));
    }
    Register(this);
}

LineFile::~LineFile() {
    Flush();
    Unregister(this);
    if (fd_ >= 0) ::close(fd_);
}

bool LineFile::Open() {
    if (fd_ >= 0) return true;
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::create_directories(folder_, ec);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    return true;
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
        if (progress) progress->store(progress->load(std::memory_order_relaxed) + static_cast<std::size_t>(w), std::memory_order_release);
    }
    return true;
}

bool LineFile::Flush() {
    const std::size_t from = written_.load(std::memory_order_relaxed);
    const std::size_t to = used_.load(std::memory_order_relaxed);
    if (from == to) return true;
    if (!Open() || !WriteOut(buf_.get() + from, to - from, &written_)) return false;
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
        if (Open() && WriteOut(line.data(), line.size()) && WriteOut("\n", 1)) return;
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
            fd = ::open(f->path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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
