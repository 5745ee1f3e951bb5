#pragma once
// Work spread over frames by time rather than by a count: a routine does one piece, asks
// whether the frame's share is spent, and if so waits for the next frame. Pieces of any
// size then keep a frame short on a slow machine and finish in fewer frames on a fast one.
//
//     engine::FrameBudget budget(GetWorld());
//     for (auto& piece : pieces) {
//         Make(piece);
//         if (budget.Spent()) co_await budget.NextFrame();
//     }
#include "engine/motion/Routine.h"

namespace engine {

class World;

class FrameBudget {
public:
    // The share of a frame that screens opening may spend on their own work: what is left of
    // 16.7 ms holds the frame's updates, layout and drawing.
    static constexpr double kOpeningShare = 0.006;

    // Starts counting now, on the world's work clock.
    explicit FrameBudget(World& world, double seconds = kOpeningShare);
    // True once the share is used up since the start or the last NextFrame.
    bool Spent() const;
    // Waits for the next frame and starts its share afresh.
    Routine NextFrame();

private:
    World* world_;
    double seconds_;
    double start_;
};

}  // namespace engine
