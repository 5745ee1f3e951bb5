#pragma once
// A clickable control: click listeners, interactable flag, press tint of its graphic.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"

namespace engine {

class Button : public Component {
public:
    // Adds a click listener; listeners run in the order added.
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Runs the click listeners as a player's click would (nothing when not interactable).
    void Click();
    // Interactable, enabled and no canvas group above forbids interaction.
    bool IsInteractable() const;

    // The graphic the press tints and a resting mouse lights.
    Graphic* TargetGraphic() const { return Target(); }

    bool interactable = true;
    // Graphic tinted while pressed; when unset, the node's own Graphic.
    Ref<Graphic> targetGraphic;
    // Multiplied into the target's colour while the pointer holds the button.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};

    const char* TypeName() const override { return "Button"; }
    unsigned PointerHandlers() const override { return kDown | kUp | kClick; }
    bool OnPointerDown(PointerEvent&) override;
    bool OnPointerUp(PointerEvent&) override;
    bool OnPointerClick(PointerEvent&) override;

private:
    Graphic* Target() const;
    void Untint();

    std::vector<std::function<void()>> listeners_;
    Ref<Graphic> tinted_;  // graphic whose colour we changed, to restore on release
    Color restore_;
};

}  // namespace engine
