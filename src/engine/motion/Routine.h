#pragma once
// Routines: stepwise game code written as C++20 coroutines. The world's frame resumes them
// after the behaviour updates (next frame, seconds, conditions) and after rendering (end of
// frame).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

struct Time;
class RoutineScheduler;

// Waits until the next frame's next-frame phase.
struct NextFrame {};
// Waits until the end of the current frame (after rendering), or of the next one when
// already there.
struct EndOfFrame {};
// Waits at least this many game seconds; resumes in a next-frame phase.
struct Seconds { float seconds = 0; };
// Waits until the condition holds, checked in every next-frame phase from the next frame.
struct WaitUntil { std::function<bool()> condition; };

namespace detail { struct RoutineTask; }

// A coroutine body. Nothing runs until a scheduler starts it (or a routine awaits it);
// move-only, and destroying it destroys its frame and every routine it is awaiting.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Holds a body that has not run to its end.
    bool Valid() const { return h_ && !h_.done(); }

    // Awaiting a routine runs it to its end inside the awaiting one.
    bool await_ready() const noexcept { return !Valid(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

// One top-level routine under a scheduler: its root frame and what its innermost frame
// is waiting for.
struct RoutineTask {
    RoutineId id = 0;
    const void* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    Routine root;
    std::coroutine_handle<> leaf;  // the suspended innermost frame
    WaitKind wait = WaitKind::None;
    uint64_t frame = 0;      // frame count when the wait began
    uint64_t eofPhase = 0;   // end-of-frame phases seen when the wait began
    double due = 0;          // Seconds: game time to resume at
    std::function<bool()> until;
    int running = 0;         // > 0 while its body is on the stack
    bool stopped = false;
    bool failed = false;
};

// Suspends the awaiting frame and records the wait on its task.
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// At the end of a body: hands control back to the awaiting routine, or to the scheduler.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
    detail::RoutineTask* task = nullptr;  // shared by the whole chain of nested routines
    std::coroutine_handle<> parent;       // the routine awaiting this one, if any
    bool failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Logs the exception and ends the routine together with every routine awaiting it.
    void unhandled_exception() noexcept;

    detail::WaitAwaiter await_transform(NextFrame) { return {detail::WaitKind::NextFrame, 0, {}}; }
    detail::WaitAwaiter await_transform(EndOfFrame) { return {detail::WaitKind::EndOfFrame, 0, {}}; }
    detail::WaitAwaiter await_transform(Seconds s) { return {detail::WaitKind::Seconds, s.seconds, {}}; }
    detail::WaitAwaiter await_transform(WaitUntil w) {
        return {detail::WaitKind::Until, 0, std::move(w.condition)};
    }
    Routine&& await_transform(Routine&& r) { return std::move(r); }
    Routine& await_transform(Routine& r) { return r; }
};

// Runs routines for one world. Everything happens on the main loop.
class RoutineScheduler {
public:
    // Reads game time and the frame count from the world's clock.
    explicit RoutineScheduler(World& world);
    // Reads a clock the caller advances (the frame count must grow once per frame).
    explicit RoutineScheduler(const Time& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `r` at once up to its first wait; returns its id (0 when `r` is empty).
    RoutineId Start(const void* owner, Routine r);
    // Ends a routine and destroys its frames. A routine stopped while it runs (it stopped
    // itself, or something it called did) ends at its next wait.
    void Stop(RoutineId id);
    // Stops every routine of `owner`.
    void StopAll(const void* owner);
    bool IsRunning(RoutineId id) const;
    // Next-frame phase: NextFrame, Seconds and WaitUntil waits that are due.
    void ResumeNextFrame();
    // End-of-frame phase: EndOfFrame waits begun before this phase.
    void ResumeEndOfFrame();
    // Routines alive (not stopped).
    size_t Count() const;

private:
    friend struct detail::WaitAwaiter;
    void Park(detail::RoutineTask& task, std::coroutine_handle<> leaf, detail::WaitAwaiter& wait);
    void Run(detail::RoutineTask& task);
    bool Ready(detail::RoutineTask& task);
    void Erase(RoutineId id);

    const Time* clock_;
    std::map<RoutineId, std::unique_ptr<detail::RoutineTask>> tasks_;  // in start order
    RoutineId nextId_ = 1;
    uint64_t eofPhases_ = 0;
};

}  // namespace engine
