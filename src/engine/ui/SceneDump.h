#pragma once
// The scene as data, for the automation script's `dump` and `expect`.
#include <nlohmann/json.hpp>

namespace engine {

class World;
class Node;

// Every live node below the scene root, depth first: {"path", "active", "visible",
// "rect": [x, y, w, h] in screen pixels, "text" (Text or InputField), "sprite" (Image)}.
nlohmann::json DumpScene(World& world);

// It and its ancestors are active, its own image or text (if it has any) is enabled, and
// the product of the canvas-group alphas over it is above zero.
bool IsVisible(const Node& node);

}  // namespace engine
