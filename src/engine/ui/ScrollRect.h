#pragma once
// A scrolling view: drag or wheel moves the content inside the viewport, clamped so the
// content never leaves a gap at its edges.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollRect : public Behaviour {
public:
    NodeRef content;
    NodeRef viewport;  // when unset, the ScrollRect's own node
    bool horizontal = false;
    bool vertical = true;
    // Canvas units moved per wheel step.
    float scrollSensitivity = 60;

    // 0..1 per axis: x 0 = content's left edge shown, y 0 = content's bottom edge shown.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    // Called with the normalized position whenever the content moves.
    void AddListener(std::function<void(Vec2)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Pulls the content back inside its bounds (content may have grown or shrunk).
    void Clamp();
    // Moves the content the least distance that shows all of `item` (a node inside it).
    void ScrollIntoView(const Node& item);

    const char* TypeName() const override { return "ScrollRect"; }
    void Update() override;
    unsigned PointerHandlers() const override { return kBeginDrag | kDrag | kEndDrag | kScroll; }
    bool OnBeginDrag(PointerEvent& e) override;
    bool OnDrag(PointerEvent& e) override;
    bool OnEndDrag(PointerEvent&) override;
    bool OnScroll(PointerEvent& e) override;

private:
    Node* View() const;
    // Content bounds and the view rect, both in the viewport's local space.
    bool Bounds(Rect& content, Rect& view) const;
    // Moves the content by `delta` viewport units along the enabled axes, then clamps.
    void MoveBy(Vec2 delta);
    // Pointer position in viewport space.
    Vec2 PointerInView(const PointerEvent& e) const;
    void Notify();

    bool dragging_ = false;
    Vec2 dragStartPointer_;
    Vec2 dragStartContent_;  // content position in viewport space at drag start
    std::vector<std::function<void(Vec2)>> listeners_;
};

}  // namespace engine
