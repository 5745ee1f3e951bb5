#pragma once
// Decoded pictures by key, within a memory budget. Pictures no view holds stay decoded, so
// a screen opened again decodes nothing still cached; past the budget the least recently
// asked-for of them are released. Pictures on screen are always kept, even over the budget.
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
    // Releases pictures nothing outside the cache holds, least recently used first, until
    // the cache is within its budget; known-missing ones stay.
    void ReleaseUnused();
    // Lets go of the pictures handed out: with `unloadHeld` each one a view still holds
    // shows nothing from now on, its pixels kept here (as a new picture) for the next
    // request. Known-missing entries are forgotten; then the budget is applied.
    void Release(bool unloadHeld);
    // Forgets everything; with `unload` every picture handed out is unloaded too.
    void Clear(bool unload);
    // Bytes of pixels held by cached pictures.
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }
    size_t Budget() const { return budget_; }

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
    // Bytes left after the last trim that could not reach the budget (pictures on screen):
    // trimming again is pointless until that much more is cached.
    size_t stuckAt_ = 0;
};

}  // namespace engine
