#pragma once
// Views and pictures of the dress screen, by resource path and picture name.
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/motion/FrameBudget.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; }

namespace dressup {

// An instance of the view template `path` under `parent`; nullptr (logged) when missing.
engine::NodePtr CreateView(std::string_view path, engine::Node* parent);
// Loads the view template `path` into the cache; false (logged) when it is missing.
bool PreloadView(const std::string& path);
// The picture of the item bundle `name` ("1203", "1203light"); nullptr when absent.
engine::SpritePtr ItemSprite(const std::string& name);
// The same, decoded over frames within `budget` when not cached; `out` is set when whole.
engine::Routine ItemSpriteOverFrames(std::string name, engine::FrameBudget& budget, engine::SpritePtr& out);
// Picture `name` of the thumbnail bundle `bundle` ("dresscommon"); nullptr when absent.
engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name);
// Shows or hides a view through its canvas group: opacity, input and raycasts together.
void SetActive(engine::CanvasGroup* group, bool show);
// The language text `id` of the current language; empty (logged) when the table lacks it.
std::string LangText(int id);
// The game's own name of the doll in slot `slot` ("Doll 3"), as every save from the dress
// screen writes it.
std::string DefaultNickName(int slot);

}  // namespace dressup
