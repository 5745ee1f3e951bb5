// Button: click listeners and press tint.
#include "engine/ui/Button.h"

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && enabled && node() && GroupInteractable(GetNode());
}

Graphic* Button::Target() const {
    if (auto* g = targetGraphic.get()) return g;
    return node() ? GetNode().GetComponent<Graphic>() : nullptr;
}

void Button::Click() {
    if (!IsInteractable()) return;
    // A listener may add or remove listeners (or destroy the button): call a copy.
    auto listeners = listeners_;
    for (auto& fn : listeners)
        if (fn) Guard("Button click", fn);
}

// A button always takes its events, interactable or not: a disabled button on top must
// not let the press fall through to a button behind it.
bool Button::OnPointerDown(PointerEvent&) {
    if (!IsInteractable()) return true;
    Untint();
    if (Graphic* g = Target()) {
        tinted_ = Ref<Graphic>(g);
        restore_ = g->color;
        g->color = g->color * pressedColor;
    }
    return true;
}

bool Button::OnPointerUp(PointerEvent&) {
    Untint();
    return true;
}

bool Button::OnPointerClick(PointerEvent&) {
    Click();
    return true;
}

void Button::Untint() {
    if (Graphic* g = tinted_.get()) g->color = restore_;
    tinted_ = {};
}

}  // namespace engine
