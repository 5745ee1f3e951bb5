// Pointer and keyboard dispatch.
#include "engine/ui/EventSystem.h"

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {

// The point is taken back into the node's own space, so a rotated or scaled node is still tested
// against its plain local rect. The determinant is checked first because a matrix with a zero one
// has no inverse.
bool InsideRect(const Node& n, Vec2 world) {
    Affine m = n.LocalToWorld();
    if (m.a * m.d - m.b * m.c == 0) return false;  // collapsed to a line: nothing to hit
    return n.LocalRect().Contains(m.Inverse().Apply(world));
}

// One enabled graphic with raycastTarget set is enough. The static_cast is unchecked, so a
// component's kind bits must match its real type.
bool IsRaycastTarget(const Node& n) {
    if (!n.HasKind(Component::kGraphic)) return false;
    for (auto& c : n.Components())
        if (c->Kinds() & Component::kGraphic)
            if (auto* g = static_cast<const Graphic*>(c.get()); g->enabled && g->raycastTarget) return true;
    return false;
}

// Inside the rect, and on the picture where the image asks for an alpha test.
bool Hits(const Node& n, Vec2 world) {
    if (!InsideRect(n, world)) return false;
    if (!n.HasKind(Component::kImage)) return true;
    // The first enabled raycast image with a positive alpha threshold decides alone. When no image
    // asks for the test, being inside the rect is a hit.
    for (auto& c : n.Components()) {
        if (!(c->Kinds() & Component::kImage)) continue;
        auto* img = static_cast<const Image*>(c.get());
        if (img->enabled && img->raycastTarget && img->alphaHitThreshold > 0)
            return img->HitsPicture(n.LocalToWorld().Inverse().Apply(world));
    }
    return true;
}

// Depth-first walk that records a parent before its children and siblings in order, so a later
// entry lies above an earlier one. RaycastAll reverses the list to put the topmost first.
struct Raycaster {
    const World& world;
    Vec2 screen;
    std::vector<Node*> hits;  // drawing order

    void Visit(Node& n, float scale, bool underCanvas) {
        if (!n.ActiveSelf() || n.IsDestroyed()) return;
        // The outermost enabled canvas fixes the scale for its whole subtree; canvases nested in
        // it are not asked.
        if (!underCanvas) {
            if (auto* c = n.GetComponent<Canvas>(); c && c->enabled) {
                underCanvas = true;
                scale = world.CanvasScale(n);
            }
        }
        // A group that lets rays through takes out its node and everything below it, not just the
        // node's own graphic.
        if (n.HasKind(Component::kCanvasGroup))
            for (auto& c : n.Components())
                if (c->Kinds() & Component::kCanvasGroup)
                    if (auto* g = static_cast<const CanvasGroup*>(c.get()); g->enabled && !g->blocksRaycasts) return;
        Vec2 p = world.ScreenToWorld(screen, scale);
        // The root has no parent and is never reported as a hit, even if it carries a graphic.
        if (n.Parent() && IsRaycastTarget(n) && Hits(n, p)) hits.push_back(&n);
        // Children may reach outside a mask's rect. Stopping here keeps the parts it clips away
        // from taking presses.
        if (auto* m = n.GetComponent<RectMask>(); m && m->enabled && !InsideRect(n, p)) return;
        for (auto& ch : n.Children()) Visit(*ch, scale, underCanvas);
    }
};

// Offers the event to enabled components that declare `bit`, from `from` up through its ancestors,
// until one returns true, and returns that one. A false return passes the event on, and a null
// `from` gives null.
template <class F>
Component* Dispatch(Node* from, unsigned bit, F&& call) {
    for (Node* n = from; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (!c->enabled || !(c->PointerHandlers() & bit)) continue;
            // A handler that throws still was the target: the gesture stays with it.
            bool took = true;
            Guard(c->TypeName(), [&] { took = call(*c); });
            if (took) return c.get();
        }
    }
    return nullptr;
}

}  // namespace

// The same upward walk as Dispatch, but it goes by the declared bits and calls no handler. Up
// relies on this to compare the click handler at the release with the one found at the press.
Component* FindHandler(Node* from, unsigned bit) {
    for (Node* n = from; n; n = n->Parent())
        for (auto& c : n->Components())
            if (c->enabled && (c->PointerHandlers() & bit)) return c.get();
    return nullptr;
}

EventSystem::EventSystem(World& world) : world_(world), nav_(world) {}

void EventSystem::Key(const std::string& text) {
    auto chord = ParseKeyChord(text);
    if (!chord) {
        spdlog::warn("input: unknown key '{}'", text);
        return;
    }
    std::string canonical = chord->Text();
    // A focused component that refuses the key still keeps it from the watchers, but the shortcut
    // handlers and the navigation get their turn.
    if (auto* f = focused_.get()) {
        bool took = false;
        Guard(f->TypeName(), [&] { took = f->OnKey(canonical); });
        if (took) return;
    } else {
        // Undo histories watch the keys while no field is being edited. A copy: a watcher
        // may add or remove watchers.
        for (const auto& entry : std::vector(watchers_))
            if (const auto& w = entry.second; w.key) Guard("key watcher", [&] { w.key(canonical); });
    }
    // Handlers may add handlers: walk a copy.
    auto handlers = keyHandlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        // `took` stays false when a handler throws, so the key goes on to the next older handler.
        // Dispatch chooses the opposite for pointer events.
        bool took = false;
        Guard("key handler", [&] { took = it->second(*chord); });
        if (took) return;
    }
    Guard("keyboard navigation", [&] { nav_.Handle(*chord); });
}

std::vector<Node*> EventSystem::RaycastAll(Vec2 screen) const {
    Raycaster r{world_, screen, {}};
    // The const_cast is there because the hits are handed out as non-const nodes; the walk itself
    // changes nothing. Scale 1 holds until a canvas is met.
    r.Visit(const_cast<World&>(world_).Root(), 1, false);
    return {r.hits.rbegin(), r.hits.rend()};
}

Node* EventSystem::RaycastTop(Vec2 screen) const {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

void EventSystem::SetFocus(Component* c) {
    Component* old = focused_.get();
    if (old == c) return;
    // The new focus is stored before either side is told, so the old component's callback already
    // sees it. That callback may move the focus again, hence the second check: `c` is told only if
    // it still holds the focus.
    focused_ = Ref<Component>(c);
    if (old) Guard(old->TypeName(), [&] { old->OnFocusChanged(false); });
    if (c && focused_.get() == c) Guard(c->TypeName(), [&] { c->OnFocusChanged(true); });
}

void EventSystem::Handle(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: Down(e.position); break;
        case InputEvent::Kind::PointerMove: Move(e.position); break;
        case InputEvent::Kind::PointerUp: Up(e.position); break;
        case InputEvent::Kind::Wheel: Wheel(e.position, e.wheel); break;
        case InputEvent::Kind::Text:
            if (auto* f = focused_.get()) Guard(f->TypeName(), [&] { f->OnTextInput(e.text); });
            break;
        case InputEvent::Kind::Key: Key(e.text); break;
        // Leaving ends only the hover; a held press or drag goes on until its release.
        case InputEvent::Kind::PointerLeave: mouseIn_ = false; break;
    }
}

int EventSystem::AddWatcher(Watcher watcher) {
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void EventSystem::RemoveWatcher(int id) {
    std::erase_if(watchers_, [id](const auto& entry) { return entry.first == id; });
}

// The delta is measured from last_, which then moves to `p`, so a second call at the same point
// gives a zero delta. When a release at (112, 50) follows a last point of (100, 50), the Move
// inside Up reports 12 pixels and OnPointerUp reports 0.
void EventSystem::Prepare(Vec2 p, Node* hit) {
    state_.delta = p - last_;
    state_.position = p;
    last_ = p;
    state_.pointerCurrentRaycast = hit;
    state_.canvasScale = hit ? world_.CanvasScale(*hit) : 1;
    state_.worldPosition = world_.ScreenToWorld(p, state_.canvasScale);
    // When no component took the press, the one that would take the click stands in for it.
    state_.pointerPress = pressTarget_ ? pressTarget_->node() : (clickTarget_ ? clickTarget_->node() : nullptr);
    state_.pointerDrag = dragTarget_ ? dragTarget_->node() : nullptr;
}

void EventSystem::Down(Vec2 p) {
    if (held_) Up(last_);  // a lost release: finish the old gesture first
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto& entry : std::vector(watchers_))
        if (const auto& w = entry.second; w.press) Guard("press watcher", [&] { w.press(); });
    nav_.HideRing();
    Node* hit = RaycastTop(p);
    held_ = true;
    // Set before Prepare, so a press starts with a zero delta instead of the jump from the
    // previous gesture.
    last_ = p;
    state_ = PointerEvent{};
    state_.pressPosition = p;
    pressHit_ = NodeRef(hit);
    // Cleared before Prepare, which reads these targets. OnPointerDown therefore sees a null
    // pointerPress; it is filled from the next Prepare on.
    pressTarget_ = {};
    clickTarget_ = {};
    dragTarget_ = {};
    Prepare(p, hit);
    Component* down = Dispatch(hit, Component::kDown, [&](Component& c) { return c.OnPointerDown(state_); });
    pressTarget_ = Ref<Component>(down);
    // Looked up apart from the press, so the two may differ: if an inner component declares only
    // kDown and sits inside a Button, it can take the press while the Button gets the click.
    clickTarget_ = Ref<Component>(FindHandler(hit, Component::kClick));
    // Pressing anywhere but the focused field ends its edit.
    if (Component* f = focused_.get(); f && f != down && f != clickTarget_.get()) SetFocus(nullptr);
}

void EventSystem::Move(Vec2 p) {
    mouse_ = p;
    if (!held_) {
        // Only a mouse moves without pressing.
        mouseIn_ = true;
        last_ = p;
        return;
    }
    Node* hit = RaycastTop(p);
    Prepare(p, hit);
    // Straight distance from the press point, not the path travelled. With a threshold of 10, a
    // press at (100, 100) becomes a drag at (106, 108), and it stays one until the release even if
    // the pointer comes back.
    if (!state_.dragging && (p - state_.pressPosition).Length() >= dragThreshold) {
        // Set even when no component takes the drag, so a press that has travelled this far no
        // longer ends in a click.
        state_.dragging = true;
        // Searched from the node that was pressed, since the pointer may already be over another
        // one.
        Component* d = Dispatch(pressHit_.get(), Component::kBeginDrag,
                                [&](Component& c) { return c.OnBeginDrag(state_); });
        dragTarget_ = Ref<Component>(d);
        // Prepare ran before the drag had a target, so the field is filled here for the OnDrag
        // that follows in this same move.
        state_.pointerDrag = d ? d->node() : nullptr;
    }
    if (state_.dragging)
        if (Component* d = dragTarget_.get()) Guard(d->TypeName(), [&] { d->OnDrag(state_); });
}

void EventSystem::Up(Vec2 p) {
    if (!held_) return;
    if (p != last_) Move(p);  // the release point counts as the last move
    // Cleared before the handlers run, so PointerHeld() is already false inside OnPointerUp.
    held_ = false;
    mouse_ = p;
    Node* hit = RaycastTop(p);
    Prepare(p, hit);
    if (Component* c = pressTarget_.get()) Guard(c->TypeName(), [&] { c->OnPointerUp(state_); });
    if (!state_.dragging) {
        Component* click = clickTarget_.get();
        // A click needs the same handler at both ends, not the same node: pressing a button's
        // label and releasing on its background still counts.
        if (click && FindHandler(hit, Component::kClick) == click)
            Guard(click->TypeName(), [&] { click->OnPointerClick(state_); });
    } else {
        // The node under the pointer hears of the drop before the dragged component hears that its
        // drag has ended.
        Dispatch(hit, Component::kDrop, [&](Component& c) { return c.OnDrop(state_); });
        if (Component* d = dragTarget_.get()) Guard(d->TypeName(), [&] { d->OnEndDrag(state_); });
    }
    pressHit_ = {};
    pressTarget_ = {};
    clickTarget_ = {};
    dragTarget_ = {};
    state_.dragging = false;
}

Button* EventSystem::Hovered() const {
    if (!mouseIn_ || held_) return nullptr;
    // Asked of the scene as it is now, so a window opening under a still mouse takes it.
    auto* button = dynamic_cast<Button*>(FindHandler(RaycastTop(mouse_), Component::kClick));
    return button && button->IsInteractable() ? button : nullptr;
}

const Graphic* EventSystem::HoveredGraphic() const {
    Button* b = Hovered();
    return b ? b->TargetGraphic() : nullptr;
}

void EventSystem::Wheel(Vec2 p, Vec2 steps) {
    Node* hit = RaycastTop(p);
    // Prepare overwrites the state of a gesture that may be under way, so it is put back after the
    // scroll. The position alone is kept, to agree with last_, which Prepare has moved.
    PointerEvent saved = state_;
    Prepare(p, hit);
    state_.scrollDelta = steps;
    Dispatch(hit, Component::kScroll, [&](Component& c) { return c.OnScroll(state_); });
    saved.position = state_.position;
    state_ = saved;
}

}  // namespace engine
