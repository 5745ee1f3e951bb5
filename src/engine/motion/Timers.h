#pragma once
// Delayed calls in game time (what behaviours' Invoke uses).
#include <cstdint>
#include <functional>
#include <map>

namespace engine {

struct Time;
class World;

class Timers {
public:
    // Due times follow the world's game clock.
    explicit Timers(World& world);
    // Due times follow a clock of its own, advanced by Update(dt).
    Timers();

    // Calls `fn` once `delay` game seconds have passed; returns its id (0 when `fn` is empty).
    uint64_t After(float delay, std::function<void()> fn, const void* owner = nullptr);
    // Drops a pending call; unknown or spent ids are ignored.
    void Cancel(uint64_t id);
    // Drops every pending call of `owner`.
    void CancelAll(const void* owner);
    // Calls the due ones in due order (start order on ties). Calls added meanwhile wait for
    // the next Update even when already due.
    void Update(float dt);
    // Pending calls.
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        double due = 0;
        std::function<void()> fn;
        const void* owner = nullptr;
    };
    double Now() const;

    const Time* clock_ = nullptr;
    double ownTime_ = 0;
    std::map<uint64_t, Entry> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
