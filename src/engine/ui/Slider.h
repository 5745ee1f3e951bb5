#pragma once
// A 0..1 value picked by dragging along the slider; drives a fill rect and a handle.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

class Slider : public Component {
public:
    enum class Direction { LeftToRight, BottomToTop };

    float Value() const { return value_; }
    // Sets the value (clamped to 0..1) and tells the listeners when it changed.
    void SetValue(float v);
    // Sets the value and the visuals without telling anyone (restoring saved state).
    void SetValueWithoutNotify(float v);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Re-applies the value to the fill and handle rects (after they were assigned).
    void UpdateVisuals();

    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    NodeRef fillRect;    // anchored from 0 to the value along the direction
    NodeRef handleRect;  // anchored at the value

    const char* TypeName() const override { return "Slider"; }
    unsigned PointerHandlers() const override { return kDown | kBeginDrag | kDrag | kEndDrag; }
    bool OnPointerDown(PointerEvent& e) override;
    bool OnBeginDrag(PointerEvent&) override { return true; }
    bool OnDrag(PointerEvent& e) override;
    bool OnEndDrag(PointerEvent&) override { return true; }

private:
    bool CanInteract() const;
    // Sets the value from a pointer position, measured along the handle's (or fill's) area.
    void FromPointer(const PointerEvent& e);

    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
