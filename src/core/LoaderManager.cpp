/*
 * Routes view and picture lookups to the installed ILoader, or to the current World's template and
 * sprite libraries when there is none. For views the loader supplies only the template and the
 * world makes the instance, so CreateView needs a live world either way.
 */
#include "core/LoaderManager.h"

#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"

void LoaderManager::Init(std::unique_ptr<ILoader> newLoader, engine::Behaviour* host) {
    loader = std::move(newLoader);
    // Without a host the loader is still kept and used, but its Init routine is not started.
    if (loader && host) host->StartCoroutine(loader->Init());
}

engine::NodePtr LoaderManager::CreateView(std::string_view path, engine::Node* parent) {
    auto* world = engine::World::Current();
    if (!world) return nullptr;
    if (!loader) return world->templates().Instantiate(path, parent);
    auto view = loader->LoadPrefab(std::string(path));
    return view ? world->templates().Instantiate(*view, parent) : nullptr;
}

engine::SpritePtr LoaderManager::ItemSprite(const std::string& name) {
    if (loader) return loader->GetABSprite(name);
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("item/" + name, name) : nullptr;
}

// `budget` and `out` are held by reference across frames, so the caller must keep both alive until
// the routine ends.
engine::Routine LoaderManager::ItemSpriteOverFrames(std::string name, engine::FrameBudget& budget,
                                                    engine::SpritePtr& out) {
    if (loader) {
        co_await loader->GetABSpriteOverFrames(std::move(name), budget, out);
        co_return;
    }
    out = ItemSprite(name);
}

engine::SpritePtr LoaderManager::ThumbSprite(const std::string& bundle, const std::string& name) {
    if (loader) return loader->GetSpriteFromAB(bundle, name);
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("thumb/" + bundle, name) : nullptr;
}
