#pragma once
// Components live on nodes; behaviours are components with a life cycle.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Routine;
using RoutineId = uint64_t;

class Node;
class World;
struct PointerEvent;

class Component {
public:
    virtual ~Component() = default;
    Node& GetNode() const { return *node_; }
    Node* node() const { return node_; }
    World& GetWorld() const;
    // A disabled component is skipped by updates, drawing and raycasts.
    bool enabled = true;
    // Enabled, and its node is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // Stable type name used by view templates and dumps ("Image", "Button", ...).
    virtual const char* TypeName() const { return "Component"; }

    // Pointer handlers. A handler returns true when it takes the event; the event system
    // walks from the hit node up to the first ancestor whose component takes it.
    virtual bool OnPointerDown(PointerEvent&) { return false; }
    virtual bool OnPointerUp(PointerEvent&) { return false; }
    virtual bool OnPointerClick(PointerEvent&) { return false; }
    virtual bool OnBeginDrag(PointerEvent&) { return false; }
    virtual bool OnDrag(PointerEvent&) { return false; }
    virtual bool OnEndDrag(PointerEvent&) { return false; }
    virtual bool OnDrop(PointerEvent&) { return false; }
    virtual bool OnScroll(PointerEvent&) { return false; }
    // Which of the handlers above this component implements; the event system asks before
    // calling so that a press on a button's label still bubbles to the button.
    enum HandlerBits : unsigned {
        kDown = 1, kUp = 2, kClick = 4, kBeginDrag = 8, kDrag = 16, kEndDrag = 32, kDrop = 64, kScroll = 128
    };
    virtual unsigned PointerHandlers() const { return 0; }

    // Text input for the focused field.
    virtual void OnTextInput(const std::string&) {}
    // A key chord ("Return", "shift+Left", "ctrl+v"); true when the control used it, so it
    // does not go on to the shortcuts and keyboard navigation.
    virtual bool OnKey(const std::string& /*chord*/) { return false; }
    virtual void OnFocusChanged(bool /*focused*/) {}

    // The engine kinds the scene walks look for, found once when the component is added,
    // so a walk over every node asks a bit rather than a dynamic_cast per component.
    enum Kind : unsigned {
        kBehaviour = 1, kLayoutController = 2, kGraphic = 4, kImage = 8, kText = 16,
        kCanvas = 32, kCanvasGroup = 64, kRectMask = 128
    };
    unsigned Kinds() const { return kinds_; }

private:
    friend class Node;
    Node* node_ = nullptr;
    unsigned kinds_ = 0;
};

// Game logic component: Awake at creation, Start before its first Update, Update each frame
// while active, OnDestroy when its node goes at the end of the frame.
class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // The app lost (false) or regained (true) focus.
    virtual void OnApplicationFocus(bool) {}
    const char* TypeName() const override { return "Behaviour"; }

    // Routines owned by this behaviour; they stop when it is destroyed. Starting runs the
    // routine at once up to its first wait.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Calls `fn` after `delay` game seconds unless this behaviour is destroyed first.
    void Invoke(std::function<void()> fn, float delay);

    bool started = false;  // Start has run
    bool destroyed = false;  // OnDestroy has run
};

}  // namespace engine
