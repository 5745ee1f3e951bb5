#include "dressup/DressAssets.h"

#include <spdlog/spdlog.h>

#include "core/LoaderManager.h"
#include "data/CommonData.h"
#include "engine/Canvas.h"
#include "engine/SpriteLibrary.h"
#include "engine/ViewTemplate.h"
#include "engine/World.h"

namespace dressup {

engine::NodePtr CreateView(std::string_view path, engine::Node* parent) {
    auto* world = engine::World::Current();
    if (!world) return nullptr;
    engine::NodePtr node;
    if (auto& loader = LoaderManager::Instance().loader) {
        if (auto view = loader->LoadPrefab(std::string(path))) node = world->templates().Instantiate(*view, parent);
    } else {
        node = world->templates().Instantiate(path, parent);
    }
    if (!node) spdlog::warn("dress: view '{}' could not be created", path);
    return node;
}

bool PreloadView(const std::string& path) {
    bool found = false;
    if (auto& loader = LoaderManager::Instance().loader) {
        found = loader->LoadPrefab(path) != nullptr;
    } else if (auto* world = engine::World::Current()) {
        found = world->templates().Load(path) != nullptr;
    }
    if (!found) spdlog::error("dress: view template '{}' is missing", path);
    return found;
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

void SetActive(engine::CanvasGroup* group, bool show) {
    if (!group) return;
    group->alpha = show ? 1.f : 0.f;
    group->interactable = show;
    group->blocksRaycasts = show;
}

std::string LangText(int id) {
    const auto* row = CommonData::Instance().LanguageData.find(id);
    if (row && !row->text.empty()) return row->text;
    spdlog::warn("dress: language text {} is missing", id);
    return {};
}

}  // namespace dressup
