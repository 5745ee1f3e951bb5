#pragma once
// Decoded pictures by key, within a memory budget. Pictures no view holds stay decoded, so
// a screen opened again decodes nothing still cached; past the budget the ones least worth
// keeping (large, and long not asked for) are released. Pictures on screen are always kept, even over the budget.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"

namespace engine {

class SpriteCache {
public:
    // Bytes of pixels, on screen or not, picked from the peak memory of a first game: more
    // shows in the peak byte for byte. It holds what the room and the dress screen show
    // but the full-screen backgrounds of the loading screen.
    static constexpr size_t kDefaultBudget = 64u << 20;
    explicit SpriteCache(size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // The entry for `key`, marked as just used; nullptr when the key is not cached. A
    // cached null picture (known to be missing) is found as a pointer to nullptr.
    const SpritePtr* Find(std::string_view key);
    // Caches `sprite` (nullptr: known to be missing) and releases what the budget asks.
    void Put(std::string key, SpritePtr sprite);
    // Releases pictures nothing outside the cache holds, the least worth keeping first (the
    // larger and the longer not asked for), until the cache is within its budget;
    // known-missing ones stay.
    void ReleaseUnused();
    // Releases idle pictures, as past the budget, until `bytes` more fit in it: for a
    // passing need of as much memory (a shot's frame and its copies of the pictures).
    void MakeRoom(size_t bytes);
    // Bytes of the cached pictures some view holds.
    size_t HeldBytes() const;
    // Lets go of the pictures handed out: with `unloadHeld` each one a view still holds
    // shows nothing from now on, its pixels kept here (as a new picture) for the next
    // request. Known-missing entries are forgotten; then the budget is applied. With
    // `only`, just the entries whose keys it holds are let go of (a cache shared by loaders).
    void Release(bool unloadHeld, const std::set<std::string, std::less<>>* only = nullptr);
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
        double worth = 0;  // when last asked for: the age then plus its weight
    };
    void Trim();
    void TrimTo(size_t limit);

    std::map<std::string, Entry, std::less<>> entries_;
    uint64_t tick_ = 0;
    double age_ = 0;  // the worth of the last picture released
    size_t bytes_ = 0;
    size_t budget_;
    // Bytes left after the last trim that could not reach the budget (pictures on screen):
    // trimming again is pointless until that much more is cached.
    size_t stuckAt_ = 0;
};

}  // namespace engine
