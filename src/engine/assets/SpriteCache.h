#pragma once
// Decoded pictures by key, within a memory budget: past it, the least recently asked-for
// pictures that nothing else holds (no view shows them) are released. Pictures on screen
// are always kept, even over the budget.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"

namespace engine {

class SpriteCache {
public:
    static constexpr size_t kDefaultBudget = 48u << 20;  // bytes of pixels
    explicit SpriteCache(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // The entry for `key`, marked as just used; nullptr when the key is not cached. A
    // cached null picture (known to be missing) is found as a pointer to nullptr.
    const SpritePtr* Find(std::string_view key);
    // Caches `sprite` (nullptr: known to be missing) and releases what the budget asks.
    void Put(std::string key, SpritePtr sprite);
    // Forgets the pictures nothing outside the cache holds; known-missing ones stay.
    void ReleaseUnused();
    // Forgets everything; with `unload` every picture handed out is unloaded too.
    void Clear(bool unload);
    // Bytes of pixels held by cached pictures.
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        SpritePtr sprite;
        uint64_t used = 0;
        size_t bytes = 0;
    };
    void Trim();

    std::map<std::string, Entry, std::less<>> entries_;
    uint64_t tick_ = 0;
    size_t bytes_ = 0;
    size_t budget_;
};

}  // namespace engine
