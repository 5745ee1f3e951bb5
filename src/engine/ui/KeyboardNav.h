#pragma once
// Keyboard focus over the controls a click could reach: Tab / Shift+Tab walk them in scene
// order (the order the views group them in), arrows move to the nearest one in that direction (a focused slider takes those along it), Return or Space presses it, and
// Escape presses the screen's cancel button (close, back, no). F6 / Shift+F6 jump between the
// screen's regions (each scrolling list is one, the controls outside lists another), so a
// long list of tabs is not walked to reach the grid beside it.
#include <string>
#include <vector>

#include "engine/base/Keys.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

class World;

class KeyboardNav {
public:
    explicit KeyboardNav(World& world) : world_(world) {}

    // Acts on a chord nobody else took; true when it did something.
    bool Handle(const KeyChord& chord);
    // A focused slider moves by this much of its range for each arrow key along it.
    static constexpr float kSliderStep = 0.05f;
    // Buttons, text fields and sliders a click could reach now, in scene order: visible, interactable,
    // their centre on the screen and not covered. Buttons of a scrolling list count while the
    // list itself is reachable, so a keyboard can walk the whole list.
    std::vector<Component*> Reachable() const;
    // The control holding the keyboard focus (nullptr when none).
    Component* Current() const { return current_.get(); }
    // Moves the focus (scrolling a list to show it) and shows the ring.
    void Focus(Component* c);
    // The ring shows after a key moved the focus and hides when the pointer is used.
    bool RingVisible() const { return ringVisible_ && current_.get(); }
    void HideRing() { ringVisible_ = false; }
    // Screen rect of the focus ring (false when no ring is to be drawn).
    bool RingRect(Rect& screen) const;

    // Node names of cancel buttons, most preferred first, in any case; Escape presses the
    // first reachable one.
    std::vector<std::string> cancelNames{"Close", "CloseBtn", "BackBtn", "Back", "No", "Cancel"};

private:
    bool Activate(Component* c);
    bool Move(Component* from, Vec2 direction);
    bool NextRegion(Component* from, bool forward);

    World& world_;
    Ref<Component> current_;
    bool ringVisible_ = false;
};

}  // namespace engine
