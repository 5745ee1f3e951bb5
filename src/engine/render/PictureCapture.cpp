#include "engine/render/PictureCapture.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

PictureCaptures::~PictureCaptures() { Finish(); }

PictureWriter::JobPtr PictureCaptures::Take(Node* subtree, Vec2 origin, int w, int h, std::string path) {
    // One picture at a time: the capture renderer holds the one being drawn.
    Finish();
    std::shared_ptr<PictureWriter::Job> job = world_.pictures().Reserve(std::move(path), false);
    Renderer* r = w > 0 && h > 0 ? world_.CaptureRenderer(w, h) : nullptr;
    if (!r || !r->BeginCapture(world_, subtree, origin, w, h)) {
        spdlog::error("render: cannot capture a picture of {}x{}", w, h);
        world_.pictures().Submit(job, nullptr);
        return job;
    }
    renderer_ = r;
    job_ = job;
    justTaken_ = true;
    if (world_.WaitsForPictures()) Finish();
    return job;
}

void PictureCaptures::Continue(std::chrono::microseconds budget) {
    if (!job_) return;
    // The frame that took the picture has spent its share on it already.
    if (std::exchange(justTaken_, false)) return;
    if (renderer_->ContinueCapture(std::chrono::steady_clock::now() + budget)) Hand();
}

void PictureCaptures::Finish() {
    if (!job_) return;
    while (!renderer_->ContinueCapture(std::chrono::steady_clock::time_point::max())) {
    }
    Hand();
}

void PictureCaptures::Hand() {
    // The picture is drawn on the world's capture renderer: its surface goes to the worker
    // as it is, and the renderer with its textures (copies of every picture in the room)
    // is let go rather than kept for a next picture that may never come.
    SDL_Surface* pixels = Renderer::TakePixels(world_.ReleaseCaptureRenderer());
    if (!pixels) spdlog::error("render: cannot hand a captured picture over");
    world_.pictures().Submit(job_, pixels);
    job_.reset();
    renderer_ = nullptr;
}

}  // namespace engine
