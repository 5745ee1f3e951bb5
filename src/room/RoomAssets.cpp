#include "room/RoomAssets.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "engine/Canvas.h"
#include "engine/SpriteLibrary.h"
#include "engine/ViewTemplate.h"
#include "engine/World.h"

engine::NodePtr CreateView(std::string_view path, engine::Node* parent) {
    auto* world = engine::World::Current();
    if (!world) return nullptr;
    engine::NodePtr node;
    if (auto& loader = LoaderManager::Instance().loader) {
        auto view = loader->LoadPrefab(std::string(path));
        node = view ? world->templates().Instantiate(*view, parent) : nullptr;
    } else {
        node = world->templates().Instantiate(path, parent);
    }
    if (!node) spdlog::warn("room: view '{}' could not be created", path);
    return node;
}

engine::SpritePtr ItemSprite(const std::string& name) {
    if (auto& loader = LoaderManager::Instance().loader) return loader->GetABSprite(name);
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("item/" + name, name) : nullptr;
}

engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name) {
    if (auto& loader = LoaderManager::Instance().loader) return loader->GetSpriteFromAB(bundle, name);
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("thumb/" + bundle, name) : nullptr;
}

void ShowGroup(engine::CanvasGroup* group, bool show) {
    Helper::SetActive(group, show);
}
