// Keyboard focus: which controls are reachable, their order, and what the keys do to them.
#include "engine/ui/KeyboardNav.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Guard.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

bool Usable(Component& c) {
    if (!c.IsActiveAndEnabled() || GroupAlpha(c.GetNode()) <= 0) return false;
    if (auto* b = dynamic_cast<Button*>(&c)) return b->IsInteractable();
    if (auto* f = dynamic_cast<InputField*>(&c)) return f->interactable && GroupInteractable(c.GetNode());
    if (auto* s = dynamic_cast<Slider*>(&c)) return s->interactable && GroupInteractable(c.GetNode());
    return false;
}

// The nearest scrolling list the node sits in, below its canvas.
ScrollRect* ListOf(const Node& n) {
    for (const Node* p = n.Parent(); p; p = p->Parent())
        if (auto* s = p->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

bool OnScreen(Vec2 p, Vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y; }

// Whether a click at `p` lands on `target`: the raycast's hit bubbles to it, or to a control
// around it that hands the click on (a placed speech bubble focuses its text field).
bool ClickReaches(const World& world, Vec2 p, const Component& target) {
    Node* hit = const_cast<World&>(world).events().RaycastTop(p);
    Component* handler = hit ? FindHandler(hit, Component::kClick | Component::kDown) : nullptr;
    if (!handler) return false;
    return handler == &target || (handler->node() != target.node() && target.GetNode().IsChildOf(handler->node()));
}

// Whether a click at `p` lands somewhere inside the list's node.
bool ClickReachesList(const World& world, Vec2 p, const ScrollRect& list) {
    Node* hit = const_cast<World&>(world).events().RaycastTop(p);
    return hit && (hit == list.node() || hit->IsChildOf(list.node()));
}

// Buttons, text fields and sliders in scene order (depth first): the order the screens' views group
// their controls in, so a column of buttons is walked before the next column.
void Collect(Node& n, std::vector<Component*>& out) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    for (auto& c : n.Components())
        if (dynamic_cast<Button*>(c.get()) || dynamic_cast<InputField*>(c.get()) || dynamic_cast<Slider*>(c.get()))
            out.push_back(c.get());
    for (auto& ch : n.Children()) Collect(*ch, out);
}

}  // namespace

std::vector<Component*> KeyboardNav::Reachable() const {
    std::vector<Component*> all, out;
    Collect(world_.Root(), all);
    Vec2 screen = world_.ScreenSize();
    for (Component* c : all) {
        if (!Usable(*c)) continue;
        Vec2 centre = c->GetNode().ScreenRect().Center();
        if (ScrollRect* list = ListOf(c->GetNode())) {
            Node* view = list->viewport.get() ? list->viewport.get() : list->node();
            Rect vr = view->ScreenRect();
            // Out of the list's view: reachable when the list is, as focusing scrolls it in.
            if (!vr.Contains(centre)) {
                if (OnScreen(vr.Center(), screen) && ClickReachesList(world_, vr.Center(), *list)) out.push_back(c);
                continue;
            }
        }
        if (OnScreen(centre, screen) && ClickReaches(world_, centre, *c)) out.push_back(c);
    }
    return out;
}

void KeyboardNav::Focus(Component* c) {
    current_ = Ref<Component>(c);
    ringVisible_ = c != nullptr;
    if (!c) return;
    if (ScrollRect* list = ListOf(c->GetNode())) list->ScrollIntoView(c->GetNode());
}

bool KeyboardNav::RingRect(Rect& screen) const {
    Component* c = current_.get();
    if (!ringVisible_ || !c || c->GetNode().IsDestroyed() || !Usable(*c)) return false;
    screen = c->GetNode().ScreenRect();
    // A control a window now covers (or scrolled away) shows no ring: one raycast, every frame.
    if (!OnScreen(screen.Center(), world_.ScreenSize()) || !ClickReaches(world_, screen.Center(), *c)) return false;
    return screen.w > 0 && screen.h > 0;
}

bool KeyboardNav::Activate(Component* c) {
    if (auto* b = dynamic_cast<Button*>(c)) {
        b->PlayPress();
        b->Click();
        return true;
    }
    if (auto* f = dynamic_cast<InputField*>(c)) {
        f->Focus();
        return true;
    }
    return false;
}

bool KeyboardNav::Move(Component* from, Vec2 dir) {
    auto list = Reachable();
    if (list.empty()) return false;
    if (!from || std::find(list.begin(), list.end(), from) == list.end()) {
        Focus(list.front());
        return true;
    }
    Rect at = from->GetNode().ScreenRect();
    Vec2 origin = at.Center();
    // The nearest control within 45 degrees of the arrow; when there is none, the nearest
    // lying wholly past the control's edge that way (a tab low in its column still reaches
    // the list beside it, whose rows all sit higher).
    Component* best = nullptr;
    Component* beyond = nullptr;
    float bestScore = 0, beyondScore = 0;
    for (Component* c : list) {
        // A badge on the control (or the control a badge sits on) is not a step away.
        if (c == from || c->GetNode().IsChildOf(from->node()) || from->GetNode().IsChildOf(c->node())) continue;
        Rect r = c->GetNode().ScreenRect();
        Vec2 d = r.Center() - origin;
        float along = d.x * dir.x + d.y * dir.y;
        float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (along <= 0) continue;
        float score = along + 2 * across;  // sideways distance counts double
        if (across <= along) {
            if (!best || score < bestScore) {
                best = c;
                bestScore = score;
            }
            continue;
        }
        bool past = dir.x > 0 ? r.x >= at.x + at.w : dir.x < 0 ? r.x + r.w <= at.x
                  : dir.y > 0 ? r.y >= at.y + at.h : r.y + r.h <= at.y;
        if (past && (!beyond || score < beyondScore)) {
            beyond = c;
            beyondScore = score;
        }
    }
    if (!best) best = beyond;
    if (!best) return false;
    Focus(best);
    return true;
}

bool KeyboardNav::NextRegion(Component* from, bool forward) {
    auto list = Reachable();
    if (list.empty()) return false;
    // Regions in the order of their first control; the jump lands on that control.
    std::vector<const ScrollRect*> regions;
    std::vector<Component*> firsts;
    for (Component* c : list) {
        const ScrollRect* region = ListOf(c->GetNode());
        if (std::find(regions.begin(), regions.end(), region) == regions.end()) {
            regions.push_back(region);
            firsts.push_back(c);
        }
    }
    const auto n = regions.size();
    size_t next = forward ? 0 : n - 1;
    if (from && std::find(list.begin(), list.end(), from) != list.end()) {
        const size_t at = size_t(std::find(regions.begin(), regions.end(), ListOf(from->GetNode())) - regions.begin());
        next = forward ? (at + 1) % n : (at + n - 1) % n;
    }
    Focus(firsts[next]);
    return true;
}

bool KeyboardNav::Handle(const KeyChord& k) {
    if (k.ctrl || k.alt) return false;
    Component* cur = current_.get();
    if (k.key == "F6") return NextRegion(cur, !k.shift);
    if (k.key == "Tab") {
        auto list = Reachable();
        if (list.empty()) return false;
        auto it = std::find(list.begin(), list.end(), cur);
        if (it == list.end()) {
            Focus(k.shift ? list.back() : list.front());
        } else if (k.shift) {
            Focus(it == list.begin() ? list.back() : *(it - 1));
        } else {
            Focus(it + 1 == list.end() ? list.front() : *(it + 1));
        }
        return true;
    }
    if (k.shift) return false;
    // A focused slider takes the arrows along its own direction, a twentieth of its range each.
    if (auto* slider = dynamic_cast<Slider*>(cur); slider && Usable(*slider)) {
        const bool across = slider->direction == Slider::Direction::LeftToRight;
        const float step = across ? (k.key == "Right" ? 1.f : k.key == "Left" ? -1.f : 0.f)
                                  : (k.key == "Up" ? 1.f : k.key == "Down" ? -1.f : 0.f);
        if (step != 0) {
            slider->SetValue(slider->Value() + step * kSliderStep);
            return true;
        }
    }
    if (k.key == "Left") return Move(cur, {-1, 0});
    if (k.key == "Right") return Move(cur, {1, 0});
    if (k.key == "Up") return Move(cur, {0, -1});
    if (k.key == "Down") return Move(cur, {0, 1});
    if (k.key == "Return" || k.key == "Space") {
        auto list = Reachable();
        if (!cur || std::find(list.begin(), list.end(), cur) == list.end()) return false;
        return Activate(cur);
    }
    if (k.key == "Escape") {
        auto list = Reachable();
        // Views name their buttons "closeBtn" as readily as "CloseBtn": any case matches.
        auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   });
        };
        for (const auto& name : cancelNames)
            for (Component* c : list)
                if (same(c->GetNode().Name(), name) && dynamic_cast<Button*>(c)) return Activate(c);
        return false;
    }
    return false;
}

}  // namespace engine
