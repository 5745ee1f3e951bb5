/*
 * Holds delayed calls under their ids with absolute due times, taken from the world's clock or,
 * without a world, from a clock that Update advances. Update gathers the due ids first and runs
 * them afterwards, so a callback may add or cancel calls freely.
 */
#include "engine/motion/Timers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/scene/World.h"

namespace engine {

// Absorbs float rounding of summed frame steps (30 steps of 1/60 s make 0.5 s).
static constexpr double kTimeSlack = 1e-5;

Timers::Timers(World& world) : clock_(&world.time()) {}

Timers::Timers() = default;

double Timers::Now() const { return clock_ ? clock_->time : ownTime_; }

uint64_t Timers::After(float delay, std::function<void()> fn, const void* owner) {
    if (!fn) {
        spdlog::warn("timers: After({}) without a function", delay);
        return 0;
    }
    if (!std::isfinite(delay) || delay < 0) {
        if (!std::isfinite(delay)) spdlog::warn("timers: delay {} is not a number of seconds; using 0", delay);
        delay = 0;
    }
    uint64_t id = nextId_++;
    entries_.emplace(id, Entry{Now() + delay, std::move(fn), owner});
    return id;
}

void Timers::Cancel(uint64_t id) { entries_.erase(id); }

void Timers::CancelAll(const void* owner) {
    std::erase_if(entries_, [owner](const auto& kv) { return kv.second.owner == owner; });
}

void Timers::Update(float dt) {
    if (!clock_ && std::isfinite(dt) && dt > 0) ownTime_ += dt;
    double now = Now();
    std::vector<std::pair<double, uint64_t>> due;
    for (auto& [id, e] : entries_)
        if (e.due <= now + kTimeSlack) due.emplace_back(e.due, id);
    // Pairs compare by due time, then by id; ids grow with each After, which gives start order on
    // ties.
    std::sort(due.begin(), due.end());
    for (auto& [when, id] : due) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;  // cancelled by an earlier call
        auto fn = std::move(it->second.fn);
        // Erased before it runs, so the callback sees its own id as spent and Count() without it.
        entries_.erase(it);
        Guard("timer", fn);
    }
}

}  // namespace engine
