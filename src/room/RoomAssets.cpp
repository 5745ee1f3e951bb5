#include "room/RoomAssets.h"

#include <spdlog/spdlog.h>

#include "engine/Canvas.h"
#include "engine/SpriteLibrary.h"
#include "engine/ViewTemplate.h"
#include "engine/World.h"

engine::NodePtr CreateView(std::string_view path, engine::Node* parent) {
    auto* world = engine::World::Current();
    if (!world) return nullptr;
    auto node = world->templates().Instantiate(path, parent);
    if (!node) spdlog::warn("room: view '{}' could not be created", path);
    return node;
}

engine::SpritePtr ItemSprite(const std::string& name) {
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("item/" + name, name) : nullptr;
}

engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name) {
    auto* world = engine::World::Current();
    return world ? world->sprites().Get("thumb/" + bundle, name) : nullptr;
}

void ShowGroup(engine::CanvasGroup* group, bool show) {
    if (!group) return;
    group->alpha = show ? 1.f : 0.f;
    group->interactable = show;
    group->blocksRaycasts = show;
}
