#include "engine/motion/Routine.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/base/Guard.h"
#include "engine/scene/World.h"

namespace engine {

// Seconds waits compare accumulated float steps with the due time; this absorbs the
// rounding so that 30 steps of 1/60 s count as half a second.
static constexpr double kTimeSlack = 1e-5;

Routine::Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.task = parent.promise().task;
    child.parent = parent;
    return h_;  // the child runs now, up to its first wait
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    RoutineId id = task ? task->id : 0;
    if (task) task->failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        spdlog::error("routine {}: {}", id, e.what());
    } catch (...) {
        spdlog::error("routine {}: unknown exception", id);
    }
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto* task = h.promise().task;
    if (!task) {
        // Only reachable by resuming a routine by hand; it stays parked and is freed with
        // its Routine object.
        spdlog::error("routine: wait outside a scheduler");
        return;
    }
    task->scheduler->Park(*task, h, *this);
}

std::coroutine_handle<> FinalAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent && !p.failed) return p.parent;
    return std::noop_coroutine();
}

}  // namespace detail

RoutineScheduler::RoutineScheduler(World& world) : clock_(&world.time()) {}

RoutineScheduler::RoutineScheduler(const Time& clock) : clock_(&clock) {}

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed one by one so that a destructor inside one that touches the
    // scheduler finds a consistent map.
    while (!tasks_.empty()) Erase(tasks_.begin()->first);
}

RoutineId RoutineScheduler::Start(const void* owner, Routine r) {
    if (!r.Valid()) {
        spdlog::warn("routine: Start with an empty routine");
        return 0;
    }
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextId_++;
    task->owner = owner;
    task->scheduler = this;
    task->root = std::move(r);
    task->root.h_.promise().task = task.get();
    task->leaf = task->root.h_;
    auto& ref = *task;
    tasks_.emplace(ref.id, std::move(task));
    RoutineId id = ref.id;
    Run(ref);
    return id;
}

void RoutineScheduler::Park(detail::RoutineTask& task, std::coroutine_handle<> leaf,
                            detail::WaitAwaiter& wait) {
    task.leaf = leaf;
    task.wait = wait.kind;
    task.frame = clock_->frameCount;
    task.eofPhase = eofPhases_;
    task.until = std::move(wait.until);
    float s = wait.seconds;
    if (!std::isfinite(s)) {
        spdlog::warn("routine {}: Seconds({}) is not a number of seconds; waiting one frame", task.id, s);
        s = 0;
    }
    task.due = clock_->time + s;
}

void RoutineScheduler::Run(detail::RoutineTask& task) {
    auto leaf = std::exchange(task.leaf, {});
    task.wait = detail::WaitKind::None;
    ++task.running;
    leaf.resume();
    --task.running;
    if (task.running == 0 && (task.stopped || task.failed || task.root.h_.done())) Erase(task.id);
}

void RoutineScheduler::Erase(RoutineId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    auto task = std::move(it->second);
    tasks_.erase(it);
    task.reset();  // destroys the root frame and, through it, every nested frame
}

void RoutineScheduler::Stop(RoutineId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    if (it->second->running > 0) {
        it->second->stopped = true;  // its body is on the stack: Run erases it afterwards
        return;
    }
    Erase(id);
}

void RoutineScheduler::StopAll(const void* owner) {
    std::vector<RoutineId> ids;
    for (auto& [id, task] : tasks_)
        if (task->owner == owner) ids.push_back(id);
    for (RoutineId id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    auto it = tasks_.find(id);
    return it != tasks_.end() && !it->second->stopped;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& [id, task] : tasks_) n += task->stopped ? 0 : 1;
    return n;
}

bool RoutineScheduler::Ready(detail::RoutineTask& task) {
    using detail::WaitKind;
    if (task.running > 0 || task.stopped || !task.leaf) return false;
    // Never in the frame the wait began in: a wait begun during the updates resumes in
    // the next frame, not a few lines later in the same one.
    if (clock_->frameCount <= task.frame) return false;
    switch (task.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return clock_->time + kTimeSlack >= task.due;
    case WaitKind::Until: {
        bool holds = false;
        if (!Guard("routine condition", [&] { holds = task.until && task.until(); })) {
            task.failed = true;
            return false;
        }
        return holds;
    }
    default: return false;
    }
}

void RoutineScheduler::ResumeNextFrame() {
    std::vector<RoutineId> ids;
    ids.reserve(tasks_.size());
    for (auto& [id, task] : tasks_)
        if (task->wait != detail::WaitKind::EndOfFrame) ids.push_back(id);
    for (RoutineId id : ids) {
        auto it = tasks_.find(id);
        if (it == tasks_.end()) continue;
        auto& task = *it->second;
        if (Ready(task)) Run(task);
        else if (task.failed && task.running == 0) Erase(id);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++eofPhases_;
    std::vector<RoutineId> ids;
    for (auto& [id, task] : tasks_)
        if (task->wait == detail::WaitKind::EndOfFrame && task->eofPhase < eofPhases_) ids.push_back(id);
    for (RoutineId id : ids) {
        auto it = tasks_.find(id);
        if (it == tasks_.end()) continue;
        auto& task = *it->second;
        // Re-check: an earlier routine in this phase may have stopped or resumed it.
        if (task.wait == detail::WaitKind::EndOfFrame && task.eofPhase < eofPhases_ && task.running == 0 &&
            !task.stopped && task.leaf)
            Run(task);
    }
}

}  // namespace engine
