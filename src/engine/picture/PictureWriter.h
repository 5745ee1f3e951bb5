#pragma once
// Encodes and writes pictures on one worker thread, so the frame that takes a picture only
// copies pixels. The game's only thread besides the main loop; it touches nothing but the
// pixels and the file it was handed.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Surface;

namespace engine {

class PictureWriter {
public:
    // A picture on its way to disk; the main loop polls `Done()` (routines wait on it).
    class Job {
    public:
        bool Done() const { return done_.load(std::memory_order_acquire); }
        // Written whole (valid once done).
        bool Ok() const { return ok_; }
        const std::string& Path() const { return path_; }

    private:
        friend class PictureWriter;
        std::string path_;
        bool withAlpha_ = false;
        SDL_Surface* pixels_ = nullptr;
        bool ok_ = false;
        std::atomic<bool> done_{false};
    };
    using JobPtr = std::shared_ptr<const Job>;

    PictureWriter() = default;
    // Finishes every queued picture first: a picture the player asked for is never dropped.
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Queues `pixels` (taken over, freed when written) as a PNG at `path`.
    JobPtr Write(std::string path, SDL_Surface* pixels, bool withAlpha);
    // A picture whose pixels come later (drawn over several frames): it is not done until
    // `Submit` hands them over (nullptr: it failed).
    std::shared_ptr<Job> Reserve(std::string path, bool withAlpha);
    void Submit(const std::shared_ptr<Job>& job, SDL_Surface* pixels);
    // Blocks until every queued picture is written.
    void WaitIdle();
    // No picture queued or being written.
    bool Idle() const;

private:
    void Run();
    // Encodes, writes and lets go of the job's pixels, then marks it done.
    static void Finish(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::shared_ptr<Job>> queue_;
    int busy_ = 0;  // jobs taken by the worker and not finished
    bool stop_ = false;
    bool threadless_ = false;  // no thread could be started: pictures are written in place
    std::thread worker_;  // started with the first picture
};

}  // namespace engine
