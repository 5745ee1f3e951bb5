#pragma once
// A clickable control: click listeners, interactable flag, press tint of its graphic and a
// short press bounce of its drawing.
#include <functional>
#include <vector>

#include "engine/motion/Tween.h"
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

    // The press feedback: the button's node is drawn shrunk to kPressScale while held and
    // springs back on release (Node::DrawScale, so layout and hits stay where they are).
    static constexpr float kPressScale = 0.92f;
    static constexpr float kPressInSeconds = 0.05f;
    static constexpr float kReleaseSeconds = 0.09f;
    // The whole bounce at once, for a press that has no hold (a key).
    void PlayPress();

    const char* TypeName() const override { return "Button"; }
    unsigned PointerHandlers() const override { return kDown | kUp | kClick; }
    bool OnPointerDown(PointerEvent&) override;
    bool OnPointerUp(PointerEvent&) override;
    bool OnPointerClick(PointerEvent&) override;

private:
    Graphic* Target() const;
    void Untint();
    // Tweens the node's draw scale to `to`; `then` runs after it when set.
    void PressTo(float to, float seconds, Ease ease, std::function<void()> then = {});

    std::vector<std::function<void()>> listeners_;
    Ref<Graphic> tinted_;  // graphic whose colour we changed, to restore on release
    Color restore_;
    TweenPtr press_;
};

}  // namespace engine
