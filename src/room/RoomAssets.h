#pragma once
// Views and pictures of the room screen, by resource path and picture name.
#include <string>
#include <string_view>

#include "engine/assets/Sprite.h"
#include "engine/scene/Node.h"

namespace engine { class CanvasGroup; }

// An instance of the view template `path` under `parent`; nullptr (logged) when missing.
engine::NodePtr CreateView(std::string_view path, engine::Node* parent);
// The picture of the item bundle named `name` ("item/30001"); nullptr when absent.
engine::SpritePtr ItemSprite(const std::string& name);
// Picture `name` of the thumbnail bundle `bundle` ("thumb/roomcommon"); nullptr when absent.
engine::SpritePtr ThumbSprite(const std::string& bundle, const std::string& name);
// Shows or hides a view through its canvas group: opacity, input and raycasts together.
void ShowGroup(engine::CanvasGroup* group, bool show);
