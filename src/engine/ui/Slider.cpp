// Slider: pointer to value along the slide area, value to fill and handle anchors.
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, 0.f, 1.f);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    // The comparison uses the clamped value, so SetValue(1.5) on a slider already at 1 refreshes
    // the visuals but notifies nobody.
    if (value_ == old) return;
    // Iterates a copy, so a listener may add or clear listeners while the loop runs.
    auto listeners = listeners_;
    for (auto& fn : listeners)
        if (fn) Guard("Slider value changed", [&] { fn(value_); });
}

void Slider::UpdateVisuals() {
    int axis = direction == Direction::LeftToRight ? 0 : 1;
    // Writes only the anchor component on the slider's axis; the cross-axis anchors keep what the
    // layout gave them.
    auto set = [&](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (Node* f = fillRect.get()) {
        auto& r = f->rect();
        set(r.anchorMin, 0);
        set(r.anchorMax, value_);
    }
    if (Node* h = handleRect.get()) {
        auto& r = h->rect();
        set(r.anchorMin, value_);
        set(r.anchorMax, value_);
    }
}

bool Slider::CanInteract() const { return interactable && node() && GroupInteractable(GetNode()); }

void Slider::FromPointer(const PointerEvent& e) {
    // The handle and fill move inside their parents; those parents are the slide area.
    Node* area = handleRect ? handleRect->Parent() : (fillRect ? fillRect->Parent() : node());
    // A rect without a parent gives no area, so the slider's own node stands in.
    if (!area) area = node();
    float scale = GetWorld().CanvasScale(*area);
    Vec2 local = area->WorldToLocal(GetWorld().ScreenToWorld(e.position, scale));
    Rect r = area->LocalRect();
    // With r.x = -100, r.w = 200 and local.x = -50, t is 50 / 200 = 0.25. A zero-sized area gives
    // 0 instead of dividing by zero, and SetValue clamps positions past the ends.
    float t = direction == Direction::LeftToRight ? (r.w > 0 ? (local.x - r.x) / r.w : 0)
                                                  : (r.h > 0 ? (local.y - r.y) / r.h : 0);
    SetValue(t);
}

bool Slider::OnPointerDown(PointerEvent& e) {
    if (CanInteract()) FromPointer(e);
    return true;
}

bool Slider::OnDrag(PointerEvent& e) {
    if (CanInteract()) FromPointer(e);
    return true;
}

}  // namespace engine
