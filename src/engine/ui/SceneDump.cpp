// Scene dump and the visibility rule scripts check.
#include "engine/ui/SceneDump.h"

#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine {

bool IsVisible(const Node& node) {
    if (node.IsDestroyed() || !node.ActiveInHierarchy()) return false;
    bool hasGraphic = false, anyEnabled = false;
    for (auto& c : node.Components())
        if (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const Text*>(c.get())) {
            hasGraphic = true;
            // One enabled image or text is enough, so a node with a disabled image and an enabled
            // text still passes.
            anyEnabled = anyEnabled || c->enabled;
        }
    if (hasGraphic && !anyEnabled) return false;
    // Position and covering don't count here: a node scrolled out of view can still be visible.
    return GroupAlpha(node) > 0;
}

namespace {
void Dump(const Node& n, const Node* hovered, nlohmann::json& out) {
    // Drops the whole subtree, while an inactive node is still listed along with its children.
    if (n.IsDestroyed()) return;
    nlohmann::json e;
    e["path"] = n.Path();
    e["active"] = n.ActiveSelf();
    e["visible"] = IsVisible(n);
    Rect r = n.ScreenRect();
    e["rect"] = {r.x, r.y, r.w, r.h};
    // The field's full text, which its text component may show cut with an ellipsis past
    // characterLimit.
    if (auto* f = n.GetComponent<InputField>()) e["text"] = f->GetText();
    else if (auto* t = n.GetComponent<Text>()) e["text"] = t->text;
    if (auto* img = n.GetComponent<Image>(); img && img->sprite) e["sprite"] = img->SpriteName();
    // Set even after HideRing, which leaves the current control in place, so the ring may not be
    // showing.
    if (Component* c = n.GetWorld().events().navigation().Current(); c && c->node() == &n) e["keyboardFocus"] = true;
    if (&n == hovered) e["hovered"] = true;
    out.push_back(std::move(e));
    // Children follow their parent in the same flat array; only the path tells the nesting.
    for (auto& ch : n.Children()) Dump(*ch, hovered, out);
}
}  // namespace

nlohmann::json DumpScene(World& world) {
    auto out = nlohmann::json::array();
    Button* hovered = world.events().Hovered();
    const Node* hoveredNode = hovered ? hovered->node() : nullptr;
    for (auto& ch : world.Root().Children()) Dump(*ch, hoveredNode, out);
    return out;
}

}  // namespace engine
