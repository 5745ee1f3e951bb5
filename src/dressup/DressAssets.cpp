/*
 * Passes the dress screen's requests for views, pictures and texts on to LoaderManager, Helper and
 * the language table. Missing views and texts are logged here, while picture results are returned
 * as they come. DefaultNickName builds on LangText, so the name follows the language in use.
 */
#include "dressup/DressAssets.h"

#include <spdlog/spdlog.h>

#include "core/Helper.h"
#include "core/LoaderManager.h"
#include "data/CommonData.h"
#include "engine/assets/SpriteLibrary.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"

namespace dressup {

engine::NodePtr CreateView(std::string_view path, engine::Node* parent) {
    auto node = LoaderManager::Instance().CreateView(path, parent);
    if (!node) spdlog::warn("dress: view '{}' could not be created", path);
    return node;
}

bool PreloadView(const std::string& path) {
    bool found = false;
    // The world's own templates are asked only when no loader is installed; a loader that lacks
    // the path is not followed by a second try.
    if (auto& loader = LoaderManager::Instance().loader) {
        found = loader->LoadPrefab(path) != nullptr;
    } else if (auto* world = engine::World::Current()) {
        found = world->templates().Load(path) != nullptr;
    }
    if (!found) spdlog::error("dress: view template '{}' is missing", path);
    return found;
}

engine::SpritePtr ItemSprite(const std::string& name) { return LoaderManager::Instance().ItemSprite(name); }

engine::Routine ItemSpriteOverFrames(std::string name, engine::FrameBudget& budget, engine::SpritePtr& out) {
    return LoaderManager::Instance().ItemSpriteOverFrames(std::move(name), budget, out);
}

engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name) {
    return LoaderManager::Instance().ThumbSprite(bundle, name);
}

void SetActive(engine::CanvasGroup* group, bool show) {
    Helper::SetActive(group, show);
}

std::string LangText(int id) {
    const auto* row = CommonData::Instance().LanguageData.find(id);
    if (row && !row->text.empty()) return row->text;
    spdlog::warn("dress: language text {} is missing", id);
    return {};
}

std::string DefaultNickName(int slot) {
    std::string nick = LangText(10022);
    // Only the first "{0}" is replaced, and 3 is its length: "Doll {0}" with slot 12 gives "Doll
    // 12". A missing text leaves the name empty.
    if (auto pos = nick.find("{0}"); pos != std::string::npos) nick.replace(pos, 3, std::to_string(slot));
    return nick;
}

}  // namespace dressup
