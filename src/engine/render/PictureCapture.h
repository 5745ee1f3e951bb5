#pragma once
// Pictures of a subtree that never hold up a frame: what it shows is taken at once, drawn
// in software over the next frames within a small budget each, then encoded and written by
// the picture worker. The pixels are those a capture in one go gives.
#include <chrono>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/picture/PictureWriter.h"

namespace engine {

class Node;
class Renderer;
class World;

class PictureCaptures {
public:
    // Drawing a picture takes at most about this much of a frame.
    static constexpr std::chrono::microseconds kFrameBudget{6000};

    explicit PictureCaptures(World& world) : world_(world) {}
    // Draws and queues a picture still pending: one the player asked for is never dropped.
    ~PictureCaptures();
    PictureCaptures(const PictureCaptures&) = delete;
    PictureCaptures& operator=(const PictureCaptures&) = delete;

    // Takes what `subtree` shows now as a w x h picture whose pixel (0, 0) is screen point
    // `origin`, to be written as an RGB PNG at `path`; the job is done once the file is
    // written (or failed). Where the world waits for pictures it is drawn at once.
    PictureWriter::JobPtr Take(Node* subtree, Vec2 origin, int w, int h, std::string path);
    // Draws on the pending picture for about `budget` (at least one step of it), from the
    // frame after it was taken; a whole picture goes to the worker. The world calls this
    // once a frame.
    void Continue(std::chrono::microseconds budget = kFrameBudget);
    // Draws the pending picture to its end now.
    void Finish();
    bool Pending() const { return job_ != nullptr; }

private:
    void Hand();

    World& world_;
    Renderer* renderer_ = nullptr;
    std::shared_ptr<PictureWriter::Job> job_;
    bool justTaken_ = false;  // taken in this frame: drawing starts with the next
};

}  // namespace engine
