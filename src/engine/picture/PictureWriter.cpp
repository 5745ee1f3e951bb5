/*
 * Moves PNG encoding off the calling thread where threads exist: Reserve makes a job, Submit
 * attaches its pixels and queues it, and Run takes jobs in order and passes them to Finish. The
 * queue, busy count and stop flag are shared under one mutex, while a job's result reaches its
 * poller through the atomic done flag.
 */
#include "engine/picture/PictureWriter.h"

#include <SDL.h>

#include <system_error>

#include "engine/picture/PngWriter.h"

namespace engine {

PictureWriter::~PictureWriter() {
    {
        // Set under the lock so the worker cannot check its wait condition, miss the flag and then
        // sleep through the notify.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

PictureWriter::JobPtr PictureWriter::Write(std::string path, SDL_Surface* pixels, bool withAlpha) {
    std::shared_ptr<Job> job = Reserve(std::move(path), withAlpha);
    Submit(job, pixels);
    return job;
}

std::shared_ptr<PictureWriter::Job> PictureWriter::Reserve(std::string path, bool withAlpha) {
    auto job = std::make_shared<Job>();
    job->path_ = std::move(path);
    job->withAlpha_ = withAlpha;
    return job;
}

void PictureWriter::Submit(const std::shared_ptr<Job>& job, SDL_Surface* pixels) {
    if (!pixels) {
        // ok_ is still false, so a poller sees a finished job that failed.
        job->done_.store(true, std::memory_order_release);
        return;
    }
    job->pixels_ = pixels;
    {
        std::lock_guard lock(mutex_);
        if (!threadless_ && !worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                // A system without threads (a browser page without cross-origin isolation):
                // the picture is written by the frame that hands it over.
                threadless_ = true;
            }
        }
        if (!threadless_) queue_.push_back(job);
    }
    if (threadless_) {
        Finish(*job);
        return;
    }
    wake_.notify_one();
}

void PictureWriter::Finish(Job& job) {
    job.ok_ = WritePng(job.path_, job.pixels_, job.withAlpha_);
    SDL_FreeSurface(job.pixels_);
    job.pixels_ = nullptr;
    // Stored last: the release pairs with the acquire in Done(), so whoever sees true also sees
    // ok_.
    job.done_.store(true, std::memory_order_release);
}

void PictureWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

bool PictureWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return queue_.empty() && busy_ == 0;
}

void PictureWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to write
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        // Counted before the lock is dropped; otherwise WaitIdle could see an empty queue and
        // return while the last picture is still being written.
        ++busy_;
        lock.unlock();
        Finish(*job);
        lock.lock();
        --busy_;
        if (queue_.empty() && busy_ == 0) idle_.notify_all();
    }
}

}  // namespace engine
