// Button: click listeners, press tint and press bounce.
#include "engine/ui/Button.h"

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/World.h"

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
    PressTo(kPressScale, kPressInSeconds, Ease::OutQuad);
    return true;
}

bool Button::OnPointerUp(PointerEvent&) {
    Untint();
    // Back with a little overshoot: the release reads as a bounce.
    PressTo(1, kReleaseSeconds, Ease::OutBack);
    return true;
}

void Button::PlayPress() {
    if (!IsInteractable()) return;
    NodeRef self(node());
    PressTo(kPressScale, kPressInSeconds, Ease::OutQuad, [self] {
        Node* n = self.get();
        if (!n) return;
        if (auto* b = n->GetComponent<Button>()) b->PressTo(1, kReleaseSeconds, Ease::OutBack);
    });
}

void Button::PressTo(float to, float seconds, Ease ease, std::function<void()> then) {
    if (!node()) return;
    if (press_) {
        press_->OnKill(nullptr);  // replaced, not cut short: the new tween starts where it is
        press_->Kill();
    }
    press_ = nullptr;
    Node& n = GetNode();
    NodeRef self(&n);
    press_ = DODrawScale(n, to, seconds);
    press_->SetEase(ease);
    if (then) press_->OnComplete(std::move(then));
    // Someone else killing the node's tweens must not leave the button drawn shrunk.
    Tween* raw = press_.get();
    press_->OnKill([self, raw] {
        if (Node* m = self.get(); m && !raw->IsComplete()) m->SetDrawScale(1);
    });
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
