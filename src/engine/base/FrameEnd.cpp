#include "engine/base/FrameEnd.h"

#include <utility>
#include <vector>

#include "engine/base/Guard.h"

namespace engine {
namespace {

struct Entry {
    FrameEnd::Id id;
    std::function<void(FlushKind)> flush;
};

struct Registry {
    std::vector<Entry> entries;
    FrameEnd::Id next = 1;
    bool running = false;
};

// Never destroyed: owners that are statics themselves (the logger's file) leave it at exit,
// in whatever order the statics go.
Registry& TheRegistry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

FrameEnd::Id FrameEnd::Add(std::function<void(FlushKind)> flush) {
    Registry& r = TheRegistry();
    r.entries.push_back({r.next, std::move(flush)});
    return r.next++;
}

void FrameEnd::Remove(Id id) {
    auto& entries = TheRegistry().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->id == id) {
            entries.erase(it);
            return;
        }
}

void FrameEnd::Run(FlushKind kind) {
    Registry& r = TheRegistry();
    if (r.running) return;
    r.running = true;
    // By index, each flush copied before it runs: a flush may add or remove one (a store
    // closing), and a small function copies without allocating.
    for (size_t i = 0; i < r.entries.size(); ++i) {
        auto flush = r.entries[i].flush;
        Guard("frame-end flush", [&] { flush(kind); });
    }
    r.running = false;
}

}  // namespace engine
