/*
 * Turns a textual reference into a decoded picture, going to disk only when the cache has no entry
 * for its key. Resolve sorts references by form: it loads a loose PNG itself, or splits the text
 * into bundle and picture for Get, which opens the bundle through GetBundle. Both end in Remember,
 * which stores a null result too. Bundle names are lower-cased for the key and the path, while
 * picture names keep their case.
 */
#include "engine/assets/SpriteLibrary.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

namespace engine {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// References come from data files: refuse anything that could leave the assets folder.
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash gives one last empty segment: for "a/" the
    // second round starts at 2, the size, and is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::string assetsDir, size_t pictureBudget)
    : assetsDir_(std::move(assetsDir)), sprites_(pictureBudget ? pictureBudget : SpriteCache::kDefaultBudget) {}

SpriteLibrary::~SpriteLibrary() = default;

Bundle* SpriteLibrary::GetBundle(std::string_view bundle) {
    std::string key = Lower(bundle);
    if (auto it = bundles_.find(key); it != bundles_.end()) return it->second.get();
    std::unique_ptr<Bundle> opened;
    if (SafeRelative(key))
        opened = Bundle::Open(assetsDir_ + "/bundles/" + key + ".bytes");
    else
        spdlog::error("bundle path '{}' is not a plain relative path", bundle);
    // Taken before the move below. The map owns the bundle, so the pointer holds until Clear.
    Bundle* raw = opened.get();
    bundles_.emplace(std::move(key), std::move(opened));
    return raw;
}

SpritePtr SpriteLibrary::Remember(std::string key, SpritePtr sprite) {
    // Copied, not moved: the reference kept here makes the use count two while Put trims, so the
    // new picture is not released before it is returned.
    sprites_.Put(std::move(key), sprite);
    return sprite;
}

std::string SpriteLibrary::Key(std::string_view bundle, std::string_view picture) {
    return Lower(bundle) + ':' + std::string(picture);
}

SpritePtr SpriteLibrary::Get(std::string_view bundle, std::string_view picture) {
    std::string key = Key(bundle, picture);
    if (const SpritePtr* cached = sprites_.Find(key)) return *cached;
    Bundle* b = GetBundle(bundle);
    return Remember(std::move(key), b ? b->Load(picture, &sprites_) : nullptr);
}

SpritePtr SpriteLibrary::Resolve(std::string_view ref) {
    if (ref.empty()) return nullptr;
    if (ref.starts_with("res:")) {
        std::string key(ref);
        if (const SpritePtr* cached = sprites_.Find(key)) return *cached;
        std::string_view path = ref.substr(4);
        SpritePtr sprite;
        if (SafeRelative(path)) {
            std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
            sprite = Sprite::LoadFile(std::move(name), assetsDir_ + "/resources/" + std::string(path) + ".png");
        } else {
            spdlog::error("picture reference '{}' is not a plain relative path", ref);
        }
        return Remember(std::move(key), std::move(sprite));
    }
    // Only the first colon splits, so a picture name may hold more of them. The "res:" form has to
    // be tested earlier, or it would be taken for a bundle here.
    if (size_t colon = ref.find(':'); colon != std::string_view::npos)
        return Get(ref.substr(0, colon), ref.substr(colon + 1));
    size_t slash = ref.rfind('/');
    // The whole reference is the bundle: "item/1203" asks it for "1203", and a reference without a
    // slash names both.
    return Get(ref, slash == std::string_view::npos ? ref : ref.substr(slash + 1));
}

void SpriteLibrary::ReleaseUnused() {
    // Missing pictures (nullptr) stay remembered so they are not looked for again.
    sprites_.ReleaseUnused();
}

void SpriteLibrary::Clear(bool unloadSprites) {
    sprites_.Clear(unloadSprites);
    bundles_.clear();
}

}  // namespace engine
