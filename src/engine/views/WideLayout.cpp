/*
 * Refits nodes to the screen's shape each update: WideRect swaps between two stored rects when the
 * shape changes, while WideFit recomputes its rect from the parent's size and writes it only when
 * it differs.
 */
#include "engine/views/WideLayout.h"

#include <algorithm>
#include <utility>

#include "engine/scene/World.h"

namespace engine {

void WideRect::Apply() {
    if (!node()) return;
    const int wide = IsWideScreen(GetWorld().ScreenSize()) ? 1 : 0;
    if (wide == applied_) return;
    applied_ = wide;
    GetNode().rect() = wide ? wide_ : narrow_;
}

float WideFit::ScaleFor(Vec2 parent) const {
    if (!node() || !IsWideScreen(GetWorld().ScreenSize()) || box_.x <= 0 || box_.y <= 0) return 1;
    float s = std::min({maxScale_, parent.x / box_.x, parent.y / box_.y});
    return std::max(1.f, s);
}

void WideFit::Apply() {
    if (!node() || !GetNode().Parent()) return;
    const Vec2 parent = GetNode().Parent()->Size();
    const float s = ScaleFor(parent);
    // With stretched anchors the size is parent + delta = parent / s, which the scale s brings
    // back to the parent's. A 1600x900 parent, box 800x600 and maximum 1.6 give s = 1.5 and delta
    // (-533.3, -300).
    const Vec2 delta = parent / s - parent;
    const RectTransform& r = std::as_const(GetNode()).rect();
    // Write only on change: every write invalidates the layout caches.
    if (r.anchorMin == Vec2{0, 0} && r.anchorMax == Vec2{1, 1} && r.pivot == Vec2{0.5f, 0.5f} &&
        r.anchoredPosition == Vec2{0, 0} && r.sizeDelta == delta && r.localScale == Vec3{s, s, 1})
        return;
    RectTransform& m = GetNode().rect();
    m.anchorMin = {0, 0};
    m.anchorMax = {1, 1};
    m.pivot = {0.5f, 0.5f};
    m.anchoredPosition = {0, 0};
    m.sizeDelta = delta;
    m.localScale = {s, s, 1};
}

}  // namespace engine
