/*
 * Measures time on the world's work clock from a stored start, which NextFrame resets only after
 * the wait has resumed.
 */
#include "engine/motion/FrameBudget.h"

#include "engine/scene/World.h"

namespace engine {

FrameBudget::FrameBudget(World& world, double seconds)
    : world_(&world), seconds_(seconds), start_(world.WorkClock()) {}

bool FrameBudget::Spent() const { return world_->WorkClock() - start_ >= seconds_; }

Routine FrameBudget::NextFrame() {
    co_await engine::NextFrame{};
    start_ = world_->WorkClock();
}

}  // namespace engine
