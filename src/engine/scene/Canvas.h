#pragma once
// Canvas roots, their scaler, canvas groups and rect masks.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A node with a Canvas and no canvas above it fills the screen: its rect is set every
// frame to the screen size divided by its scale factor.
class Canvas : public Component {
public:
    int sortingOrder = 0;  // informational; layers draw in sibling order
    const char* TypeName() const override { return "Canvas"; }
};

// Fits the canvas to the screen: 1080 x 1920 reference, matching width (0) or height (1).
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFactor(Vec2 screenSize) const;
    const char* TypeName() const override { return "CanvasScaler"; }
};

// Opacity, interactivity and raycast blocking of a subtree; nested groups multiply alpha,
// and any group above that does not interact or block makes the subtree do neither.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    const char* TypeName() const override { return "CanvasGroup"; }
};

// Clips drawing and raycasts of the node's children to its rect (axis-aligned).
class RectMask : public Component {
public:
    const char* TypeName() const override { return "RectMask"; }
};

// Marks the image a window lays over the screen behind it. What is drawn above every
// canvas (a desktop banner) asks ScreenShade how much to dim itself so that it dims with
// the rest of the screen.
class Backdrop : public Component {
public:
    Backdrop();
    ~Backdrop() override;
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;
    // The dimming colour and strength; alpha 0 takes the node's Image colour.
    Color shade{0, 0, 0, 0};
    const char* TypeName() const override { return "Backdrop"; }
};

// What every backdrop shown now in `world` lays over the screen, one over another: the
// strongest one's colour, with their combined alpha (0 when none is shown).
Color ScreenShade(const World& world);

// Product of the alphas of every canvas group on the node and above it.
float GroupAlpha(const Node& node);
// False when any canvas group on the node or above it is not interactable.
bool GroupInteractable(const Node& node);
// False when any canvas group on the node or above it does not block raycasts.
bool GroupBlocksRaycasts(const Node& node);

}  // namespace engine
