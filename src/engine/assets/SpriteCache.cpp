#include "engine/assets/SpriteCache.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace engine {

namespace {
size_t PixelBytes(const SpritePtr& s) {
    const SDL_Surface* p = s ? s->Surface() : nullptr;
    return p ? static_cast<size_t>(p->pitch) * static_cast<size_t>(p->h) : 0;
}
}  // namespace

const SpritePtr* SpriteCache::Find(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // A picture unloaded behind the cache's back is decoded again, not handed out empty.
    if (it->second.sprite && it->second.sprite->IsUnloaded()) {
        bytes_ -= it->second.bytes;
        entries_.erase(it);
        return nullptr;
    }
    it->second.used = ++tick_;
    return &it->second.sprite;
}

void SpriteCache::Put(std::string key, SpritePtr sprite) {
    Entry e{std::move(sprite), ++tick_, 0};
    e.bytes = PixelBytes(e.sprite);
    auto [it, added] = entries_.try_emplace(std::move(key));
    if (!added) bytes_ -= it->second.bytes;
    it->second = std::move(e);
    bytes_ += it->second.bytes;
    // While pictures on screen alone fill the budget, a trim per new picture would walk the
    // whole cache for nothing: wait until an eighth of the budget more has come in.
    if (bytes_ > budget_ && bytes_ > stuckAt_ + budget_ / 8) Trim();
}

void SpriteCache::Trim() {
    // Pictures unloaded elsewhere no longer count.
    bytes_ = 0;
    for (auto& [key, e] : entries_) bytes_ += (e.bytes = PixelBytes(e.sprite));
    stuckAt_ = 0;
    if (bytes_ <= budget_) return;
    // Only the cache holds a released candidate, so no view loses its picture.
    std::vector<decltype(entries_)::iterator> idle;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.sprite && it->second.sprite.use_count() == 1) idle.push_back(it);
    std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.used < b->second.used; });
    for (auto it : idle) {
        if (bytes_ <= budget_) break;
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    if (bytes_ > budget_) stuckAt_ = bytes_;
}

void SpriteCache::ReleaseUnused() { Trim(); }

void SpriteCache::Release(bool unloadHeld) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        SpritePtr& s = it->second.sprite;
        if (!s || s->IsUnloaded()) {
            it = entries_.erase(it);
            continue;
        }
        if (unloadHeld && s.use_count() > 1) s = s->Detach();
        ++it;
    }
    Trim();
}

void SpriteCache::Clear(bool unload) {
    if (unload)
        for (auto& [key, e] : entries_)
            if (e.sprite) e.sprite->Unload();
    entries_.clear();
    bytes_ = 0;
    stuckAt_ = 0;
}

}  // namespace engine
