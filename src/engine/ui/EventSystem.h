#pragma once
// Pointer and keyboard dispatch: raycasts the scene, tracks press/drag/click and sends the
// events to handlers, bubbling from the hit node up to the first component that takes them.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Keys.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/KeyboardNav.h"

namespace engine {

class Button;
class Graphic;
struct InputEvent;

// What a pointer handler is told.
struct PointerEvent {
    Vec2 position;       // screen pixels, origin top left, y down
    Vec2 delta;          // movement since the previous pointer event, screen pixels
    Vec2 pressPosition;  // where the press began
    Vec2 worldPosition;  // `position` in world units (canvas units, y up) at `canvasScale`
    Vec2 scrollDelta;    // wheel steps of a scroll event (y > 0: away from the user)
    Node* pointerPress = nullptr;           // node whose component took the press
    Node* pointerDrag = nullptr;            // node whose component takes the drag
    Node* pointerCurrentRaycast = nullptr;  // topmost raycast target under the pointer
    bool dragging = false;
    float canvasScale = 1;  // screen pixels per canvas unit where the pointer hit
};

// Text clipboard: the window driver connects the system's; otherwise it lives in memory.
struct Clipboard {
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
    std::string memory;
    std::string Get() const { return get ? get() : memory; }
    void Set(const std::string& text) {
        if (set) set(text);
        else memory = text;
    }
};

class EventSystem {
public:
    explicit EventSystem(World& world);

    // Feeds one input event; World::Step calls this for every queued event.
    void Handle(const InputEvent& e);

    // Topmost raycast target under a screen point (nullptr when none).
    Node* RaycastTop(Vec2 screen) const;
    // Every raycast target under a screen point, topmost first.
    std::vector<Node*> RaycastAll(Vec2 screen) const;

    // The component that receives typed text and keys (an InputField being edited).
    Component* Focused() const { return focused_.get(); }
    // Moves the keyboard focus, telling the old and new component; nullptr clears it.
    void SetFocus(Component* c);

    // A key goes to the focused field first, then to these shortcut handlers (newest first;
    // one returning true takes it), then to the keyboard navigation. The returned number
    // removes the handler.
    int AddKeyHandler(std::function<bool(const KeyChord&)> fn) {
        keyHandlers_.emplace_back(nextKeyHandler_, std::move(fn));
        return nextKeyHandler_++;
    }
    void RemoveKeyHandler(int id) {
        std::erase_if(keyHandlers_, [id](const auto& entry) { return entry.first == id; });
    }
    // Focus ring and Tab / arrows / Return / Escape over the reachable controls.
    KeyboardNav& navigation() { return nav_; }
    Clipboard& clipboard() { return clipboard_; }

    // True between press and release.
    bool PointerHeld() const { return held_; }
    // True once the held pointer has moved past the drag threshold.
    bool Dragging() const { return state_.dragging; }

    // ---- hover: only a mouse hovers (it moved while no button was held); touches and
    // scripted taps never do ----
    // The interactable button under the resting mouse, as the scene is now (nullptr when
    // none, while the pointer is held, or when no mouse has moved).
    Button* Hovered() const;
    // The graphic drawn lit for the hovered button (nullptr when none).
    const Graphic* HoveredGraphic() const;

    // Distance in screen pixels a press must travel before it becomes a drag.
    float dragThreshold = 10;

    // ---- watchers (undo histories: a press starts a new step, shortcut keys) ----
    struct Watcher {
        std::function<void()> press;                   // every press, before it is dispatched
        std::function<void(const std::string&)> key;  // keys while no component has the focus
    };
    // Adds a watcher; the returned number removes it.
    int AddWatcher(Watcher watcher);
    void RemoveWatcher(int id);

private:
    void Down(Vec2 p);
    void Move(Vec2 p);
    void Up(Vec2 p);
    void Wheel(Vec2 p, Vec2 steps);
    void Key(const std::string& text);
    // Fills the per-event fields of state_ for a pointer at `p` over `hit`.
    void Prepare(Vec2 p, Node* hit);

    World& world_;
    PointerEvent state_;
    bool held_ = false;
    Vec2 last_;
    NodeRef pressHit_;            // raycast hit at the press
    Ref<Component> pressTarget_;  // took OnPointerDown
    Ref<Component> clickTarget_;  // would take OnPointerClick if released over it
    Ref<Component> dragTarget_;   // took OnBeginDrag
    Ref<Component> focused_;
    bool mouseIn_ = false;  // a mouse moved over the screen and has not left it
    Vec2 mouse_;            // where it is, screen pixels
    std::vector<std::pair<int, Watcher>> watchers_;
    int nextWatcher_ = 1;
    std::vector<std::pair<int, std::function<bool(const KeyChord&)>>> keyHandlers_;
    int nextKeyHandler_ = 1;
    KeyboardNav nav_;
    Clipboard clipboard_;
};

// First enabled component from `from` upwards that declares `bit` (nullptr when none).
Component* FindHandler(Node* from, unsigned bit);

}  // namespace engine
