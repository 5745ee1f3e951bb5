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

// What keeping a picture is worth per byte: one decode spared. A full-screen picture takes
// the room of two hundred thumbnails, so past the budget the large ones go first, and the
// thumbnails of the screens the player goes back and forth between stay.
double Weight(size_t bytes) { return double(1u << 20) / double(std::max<size_t>(bytes, 4096)); }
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
    it->second.worth = age_ + Weight(it->second.bytes);
    return &it->second.sprite;
}

void SpriteCache::Put(std::string key, SpritePtr sprite) {
    Entry e{std::move(sprite), ++tick_, 0, 0};
    e.bytes = PixelBytes(e.sprite);
    e.worth = age_ + Weight(e.bytes);
    auto [it, added] = entries_.try_emplace(std::move(key));
    if (!added) bytes_ -= it->second.bytes;
    it->second = std::move(e);
    bytes_ += it->second.bytes;
    // While pictures on screen alone fill the budget, a trim per new picture would walk the
    // whole cache for nothing: wait until an eighth of the budget more has come in.
    if (bytes_ > budget_ && bytes_ > stuckAt_ + budget_ / 8) Trim();
}

void SpriteCache::Trim() { TrimTo(budget_); }

void SpriteCache::MakeRoom(size_t bytes) { TrimTo(bytes < budget_ ? budget_ - bytes : 0); }

size_t SpriteCache::HeldBytes() const {
    size_t held = 0;
    for (const auto& [key, e] : entries_)
        if (e.sprite && e.sprite.use_count() > 1) held += PixelBytes(e.sprite);
    return held;
}

void SpriteCache::TrimTo(size_t limit) {
    // Pictures unloaded elsewhere no longer count.
    bytes_ = 0;
    for (auto& [key, e] : entries_) bytes_ += (e.bytes = PixelBytes(e.sprite));
    stuckAt_ = 0;
    if (bytes_ <= limit) return;
    // Only the cache holds a released candidate, so no view loses its picture.
    std::vector<decltype(entries_)::iterator> idle;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.sprite && it->second.sprite.use_count() == 1) idle.push_back(it);
    std::sort(idle.begin(), idle.end(), [](auto a, auto b) {
        return a->second.worth != b->second.worth ? a->second.worth < b->second.worth : a->second.used < b->second.used;
    });
    for (auto it : idle) {
        if (bytes_ <= limit) break;
        // What is kept ages: a picture not asked for again since is worth less than one
        // asked for after this one went, however small.
        age_ = std::max(age_, it->second.worth);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    if (bytes_ > limit) stuckAt_ = bytes_;
}

void SpriteCache::ReleaseUnused() { Trim(); }

void SpriteCache::Release(bool unloadHeld, const std::set<std::string, std::less<>>* only) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (only && !only->contains(it->first)) {
            ++it;
            continue;
        }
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
