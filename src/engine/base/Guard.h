#pragma once
// The exception barrier: whatever escapes a callback is logged and the game goes on.
#include <exception>
#include <utility>

#include <spdlog/spdlog.h>

namespace engine {

// Runs `f`; an exception is logged with `where` and swallowed. Returns false when it threw.
template <class F>
bool Guard(const char* where, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        spdlog::error("{}: {}", where, e.what());
    } catch (...) {
        spdlog::error("{}: unknown exception", where);
    }
    return false;
}

}  // namespace engine
