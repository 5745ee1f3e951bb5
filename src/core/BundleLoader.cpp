#include "core/BundleLoader.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "engine/assets/SpriteLibrary.h"
#include "engine/motion/DecodeOverFrames.h"
#include "engine/scene/World.h"

BundleLoader::BundleLoader(engine::World& world) : world_(world), sprites_(world.sprites().Cache()) {}

engine::Routine BundleLoader::Init() {
    // Nothing is preloaded: bundles open when a screen first asks for them.
    co_await engine::NextFrame{};
}

engine::ViewTemplatePtr BundleLoader::LoadPrefab(const std::string& path) {
    auto it = prefabs_.find(path);
    // A null result is stored too, so an absent template is not searched for again until the cache
    // is cleared.
    if (it == prefabs_.end()) it = prefabs_.emplace(path, world_.templates().Load(path)).first;
    return it->second;
}

engine::SpritePtr BundleLoader::GetSpriteFromAB(const std::string& abPath, const std::string& spriteName) {
    return Picture("thumb/" + abPath, spriteName);
}

engine::SpritePtr BundleLoader::GetABSprite(const std::string& abName) { return Picture("item/" + abName, abName); }

engine::Routine BundleLoader::GetABSpriteOverFrames(std::string abName, engine::FrameBudget& budget,
                                                    engine::SpritePtr& out) {
    const std::string bundleName = "item/" + abName;
    std::string key = engine::SpriteLibrary::Key(bundleName, abName);
    engine::Bundle* bundle = GetAB(bundleName);
    if (const engine::SpritePtr* cached = sprites_.Find(key); !bundle || (cached && *cached) || !bundle->Has(abName)) {
        out = Picture(bundleName, abName);
        co_return;
    }
    const auto bytes = bundle->ReadPicture(abName, &sprites_);
    if (!bytes) {
        out = nullptr;
        co_return;
    }
    engine::SpritePtr decoded;
    co_await engine::DecodeOverFrames(abName, *bytes, budget, decoded);
    // The bundle may have been let go of while the picture was decoded: it is opened again.
    bundle = GetAB(bundleName);
    out = bundle ? bundle->Finish(abName, std::move(decoded)) : nullptr;
    if (out) {
        sprites_.Put(key, out);
        served_.insert(std::move(key));
    }
}

engine::SpritePtr BundleLoader::Picture(const std::string& abName, const std::string& picture) {
    engine::Bundle* bundle = GetAB(abName);
    if (!bundle) return nullptr;
    std::string key = engine::SpriteLibrary::Key(abName, picture);
    // A picture another loader found missing is looked for again in this open bundle.
    if (const engine::SpritePtr* cached = sprites_.Find(key); cached && *cached) {
        served_.insert(std::move(key));
        return *cached;
    }
    if (!bundle->Has(picture)) {
        spdlog::warn("bundle {} has no picture {}", abName, picture);
        return nullptr;
    }
    engine::SpritePtr sprite = bundle->Load(picture, &sprites_);
    if (sprite) {
        sprites_.Put(key, sprite);
        served_.insert(std::move(key));
    }
    return sprite;
}

engine::Bundle* BundleLoader::GetAB(const std::string& abName) {
    auto it = ABDict.find(abName);
    if (it != ABDict.end()) return it->second.get();
    std::string file = abName;
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto bundle = engine::Bundle::Open(world_.AssetsDir() + "/bundles/" + file + ".bytes");
    // A failed open is not remembered: the next request looks for the file again.
    if (!bundle) return nullptr;
    return ABDict.emplace(abName, std::move(bundle)).first->second.get();
}

void BundleLoader::ReleaseUnused() {
    sprites_.ReleaseUnused();
}

void BundleLoader::UnloadUnUsedAtlas(bool UnloadAll) {
    // Bundles and templates go; decoded pictures stay within the cache's budget, so the
    // next screen decodes nothing it still finds (its bundle file is opened again).
    sprites_.Release(UnloadAll, &served_);
    served_.clear();
    ABDict.clear();
    prefabs_.clear();
}
