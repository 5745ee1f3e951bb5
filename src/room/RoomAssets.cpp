/*
 * Thin wrappers that let the room code reach views, sprites and canvas groups without calling the
 * loader or helper itself; only a failed view is logged here.
 */
#include "room/RoomAssets.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"

engine::NodePtr CreateView(std::string_view path, engine::Node* parent) {
    auto node = LoaderManager::Instance().CreateView(path, parent);
    // The null node is still returned after the warning, so callers have to test the result.
    if (!node) spdlog::warn("room: view '{}' could not be created", path);
    return node;
}

engine::SpritePtr ItemSprite(const std::string& name) { return LoaderManager::Instance().ItemSprite(name); }

engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name) {
    return LoaderManager::Instance().ThumbSprite(bundle, name);
}

void ShowGroup(engine::CanvasGroup* group, bool show) {
    Helper::SetActive(group, show);
}
