#pragma once
// Layouts for wide screens. The views are drawn for a portrait phone; a window wider than
// tall gets a second place for the nodes that need one, and the portrait layout stays as
// it is on every other shape.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

// Whether a screen of this size takes the wide layouts: wider than tall, or square.
constexpr bool IsWideScreen(Vec2 screen) { return screen.y > 0 && screen.x >= screen.y; }

// A node's rect for wide screens, from a view template's "wideRect" (same keys as "rect",
// read over it): on a wide screen the node takes it, on any other its template rect. The
// switch happens before the next drawing whenever the screen changes shape, and at once
// when the node is built. For nodes whose rect the code does not move.
class WideRect : public Behaviour {
public:
    WideRect(const RectTransform& narrow, const RectTransform& wide) : narrow_(narrow), wide_(wide) {}
    // Puts the node in the rect that fits the current screen (nothing when it already is).
    void Apply();
    void Update() override { Apply(); }
    const char* TypeName() const override { return "WideRect"; }

private:
    RectTransform narrow_, wide_;
    int applied_ = -1;  // -1 none yet, 0 narrow, 1 wide
};

// A window made for a portrait phone, magnified on wide screens: the node (stretched over
// its parent) is laid out on a canvas smaller by the magnification and scaled back up to
// cover its parent, so its text reads larger than the portrait one at the same height and
// it takes the room the width gives. The magnification is the largest that leaves `box`
// (canvas units, the least room the window needs) whole on the screen, at most `maxScale`,
// never below 1. Other shapes keep the window as it is.
class WideFit : public Behaviour {
public:
    WideFit(Vec2 box, float maxScale) : box_(box), maxScale_(maxScale) {}
    // The magnification for a parent of this size on the current screen.
    float ScaleFor(Vec2 parentSize) const;
    // Lays the node out for the current screen (nothing when it already is).
    void Apply();
    void Update() override { Apply(); }
    const char* TypeName() const override { return "WideFit"; }

private:
    Vec2 box_;
    float maxScale_;
};

}  // namespace engine
