#pragma once
// A text file that lines are appended to: lines wait in a buffer of fixed size and go to
// the file in one write when their owner flushes (at the end of a frame), when the buffer
// is full and when the file is closed. The crash reporter's signal handler puts out what
// every open one still holds (FlushAllAfterCrash), so a crash loses no line.
//
// The data dir is the player's to edit: the file is opened without following a link (a
// link in its place is removed, never written through), anything but a regular file is
// refused, and a file with a size limit starts afresh when full, the full one kept as
// "<path>.1" (so two files bound what it takes).
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class LineFile {
public:
    enum class Mode {
        Append,    // opened at the first flush (its folder made), kept after earlier runs
        Truncate,  // opened now and emptied; the constructor throws when it cannot be
        // Like Truncate, but the previous run's file is kept first as "<path>.1".
        KeepPrevious,
    };
    struct Limits {
        // When the file would grow past this, it becomes "<path>.1" and a new one starts.
        std::size_t rotateAtBytes = 0;  // 0: never
        // The folder is the file's own (made by it): a link in its place is not followed.
        bool ownFolder = false;
    };
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    LineFile(std::string path, Mode mode) : LineFile(std::move(path), mode, Limits{}) {}
    LineFile(std::string path, Mode mode, Limits limits);
    ~LineFile();  // flushes
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Adds `line` and a newline; a full buffer is flushed first. When the file still cannot
    // be written, the oldest waiting lines are dropped to make room (DroppedBytes()).
    void Append(std::string_view line);
    // Writes the waiting lines; false (Error() says why, the lines wait for the next try,
    // the file is opened again then) when the file cannot be written.
    bool Flush();

    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }
    // Bytes waiting for the file.
    std::size_t Waiting() const { return used_ - written_; }
    // Bytes given up since the last call (the file could not be written for a buffer's worth).
    std::size_t TakeDroppedBytes();

    // Async-signal-safe: writes what every live line file holds with plain write() calls.
    static void FlushAllAfterCrash();

private:
    bool Open();
    // Opens (creating) the file for appending, refusing links and what is not a regular file.
    int OpenFile(int extraFlags);
    // Starts a new file when `adding` more bytes would pass the size limit.
    bool RotateIfFull(std::size_t adding);
    // Writes all of it; `progress`, when given, grows by each part written (what a crash
    // handler must not write again).
    bool WriteOut(const char* data, std::size_t n, std::atomic<std::size_t>* progress = nullptr);

    std::string path_;
    std::string folder_;
    std::string name_;  // the file's name in its folder
    Mode mode_;
    Limits limits_;
    int fd_ = -1;
    std::size_t size_ = 0;  // of the open file
    std::unique_ptr<char[]> buf_;
    // [written_, used_) waits. Both change only on the owner's thread; the signal handler
    // reads them (a line is copied in before used_ grows).
    std::atomic<std::size_t> used_{0};
    std::atomic<std::size_t> written_{0};
    std::size_t dropped_ = 0;
    std::string error_;
};

}  // namespace platform
