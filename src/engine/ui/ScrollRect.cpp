// ScrollRect: dragging, wheel and clamping of the content inside the viewport.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <utility>

#include "engine/base/Guard.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Node* ScrollRect::View() const {
    if (Node* v = viewport.get()) return v;
    return node();
}

bool ScrollRect::Bounds(Rect& out, Rect& view) const {
    Node* c = content.get();
    Node* v = View();
    if (!c || !v) return false;
    Rect lr = c->LocalRect();
    Affine toView = v->LocalToWorld().Inverse() * c->LocalToWorld();
    Vec2 pts[4] = {toView.Apply(lr.Min()), toView.Apply({lr.x + lr.w, lr.y}), toView.Apply(lr.Max()),
                   toView.Apply({lr.x, lr.y + lr.h})};
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    view = v->LocalRect();
    return true;
}

namespace {
// Offset along one axis that brings [lo, lo+len] back over [vlo, vlo+vlen]. Content
// smaller than the view sits at the side its pivot names (top for a top-pivoted list).
float AxisOffset(float lo, float len, float vlo, float vlen, float pivot) {
    if (len <= vlen) {
        float target = vlo + (vlen - len) * pivot;
        return target - lo;
    }
    if (lo > vlo) return vlo - lo;
    if (lo + len < vlo + vlen) return (vlo + vlen) - (lo + len);
    return 0;
}
}  // namespace

void ScrollRect::MoveBy(Vec2 delta) {
    Node* c = content.get();
    Node* v = View();
    if (!c || !v) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    Rect b, view;
    if (!Bounds(b, view)) return;
    b.x += delta.x;
    b.y += delta.y;
    // Clamp only along the axes that scroll; a fixed axis stays where layout put it.
    Vec2 off{0, 0};
    if (horizontal) off.x = AxisOffset(b.x, b.w, view.x, view.w, std::as_const(*c).rect().pivot.x);
    if (vertical) off.y = AxisOffset(b.y, b.h, view.y, view.h, std::as_const(*c).rect().pivot.y);
    Vec2 total = delta + off;
    if (total.x == 0 && total.y == 0) return;
    // Viewport units -> world -> the content parent's units.
    Affine vw = v->LocalToWorld();
    Vec2 w0 = vw.Apply({0, 0}), w1 = vw.Apply(total);
    Node* parent = c->Parent();
    Vec2 p0 = parent ? parent->WorldToLocal(w0) : w0;
    Vec2 p1 = parent ? parent->WorldToLocal(w1) : w1;
    Vec3 lp = c->LocalPosition();
    c->SetLocalPosition(Vec3{lp.x + p1.x - p0.x, lp.y + p1.y - p0.y, lp.z});
    Notify();
}

void ScrollRect::Clamp() { MoveBy({0, 0}); }

void ScrollRect::ScrollIntoView(const Node& item) {
    Node* v = View();
    if (!v) return;
    Affine toView = v->LocalToWorld().Inverse() * item.LocalToWorld();
    Rect lr = item.LocalRect();
    Vec2 a = toView.Apply(lr.Min()), b = toView.Apply(lr.Max());
    Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    Rect view = v->LocalRect();
    // Per axis: the shift that brings the item's far edge in, or its near edge when it is larger.
    auto shift = [](float lo, float len, float vlo, float vlen) {
        if (lo < vlo) return vlo - lo;
        if (lo + len > vlo + vlen) return std::max(vlo - lo, vlo + vlen - (lo + len));
        return 0.f;
    };
    MoveBy({shift(r.x, r.w, view.x, view.w), shift(r.y, r.h, view.y, view.h)});
}

void ScrollRect::Update() {
    if (!dragging_) Clamp();
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect b, view;
    if (!Bounds(b, view)) return {0, 0};
    auto axis = [](float lo, float len, float vlo, float vlen) {
        return len <= vlen ? 0.f : std::clamp((vlo - lo) / (len - vlen), 0.f, 1.f);
    };
    return {axis(b.x, b.w, view.x, view.w), axis(b.y, b.h, view.y, view.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Rect b, view;
    if (!Bounds(b, view)) return;
    p = {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
    Vec2 delta{0, 0};
    if (b.w > view.w) delta.x = (view.x - p.x * (b.w - view.w)) - b.x;
    if (b.h > view.h) delta.y = (view.y - p.y * (b.h - view.h)) - b.y;
    MoveBy(delta);
}

Vec2 ScrollRect::PointerInView(const PointerEvent& e) const {
    Node* v = View();
    float scale = GetWorld().CanvasScale(*v);
    return v->WorldToLocal(GetWorld().ScreenToWorld(e.position, scale));
}

bool ScrollRect::OnBeginDrag(PointerEvent& e) {
    Rect b, view;
    if (!Bounds(b, view)) return false;  // nothing to scroll: let the drag go higher
    dragging_ = true;
    // From the press, not from where the threshold was crossed: the content stays under the finger.
    PointerEvent atPress = e;
    atPress.position = e.pressPosition;
    dragStartPointer_ = PointerInView(atPress);
    dragStartContent_ = b.Min();
    return true;
}

bool ScrollRect::OnDrag(PointerEvent& e) {
    if (!dragging_) return true;
    Rect b, view;
    if (!Bounds(b, view)) return true;
    Vec2 want = dragStartContent_ + (PointerInView(e) - dragStartPointer_);
    MoveBy(want - b.Min());
    return true;
}

bool ScrollRect::OnEndDrag(PointerEvent&) {
    dragging_ = false;
    return true;
}

bool ScrollRect::OnScroll(PointerEvent& e) {
    // Wheel away from the user shows what is above: the content moves down.
    Vec2 d{e.scrollDelta.x, -e.scrollDelta.y};
    if (horizontal && !vertical && d.x == 0) d.x = d.y;
    MoveBy(d * scrollSensitivity);
    return true;
}

void ScrollRect::Notify() {
    if (listeners_.empty()) return;
    Vec2 p = NormalizedPosition();
    auto listeners = listeners_;
    for (auto& fn : listeners)
        if (fn) Guard("ScrollRect value changed", [&] { fn(p); });
}

}  // namespace engine
