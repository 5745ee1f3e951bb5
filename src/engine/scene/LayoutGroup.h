#pragma once
// Automatic layout: horizontal, vertical and grid groups arrange a node's active children;
// a content size fitter sizes a node to what its group (or text, or picture) needs.
// The world runs the layout controllers at the start of a frame and before drawing,
// children before parents, so a fitted list is sized before the scroll view around it;
// controllers with nothing new to read since their last run are skipped.
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/LayoutInputs.h"

namespace engine {

// Anything the world's layout pass calls.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    // Lower runs first on the same node: fitters (0) size the node, then groups (1) arrange.
    virtual int LayoutOrder() const = 0;
    virtual void ApplyLayout() = 0;
    // Adds every setting and content the result depends on besides the rects of the node
    // and its children; false (the default) when they are not known, so it always runs.
    virtual bool AddInputs(LayoutInputs&) const { return false; }
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Shared settings of every group. Children are placed from the top-left, y down in
// reading order; their anchors are set to the parent's top-left corner.
class LayoutGroup : public Component, public LayoutController {
public:
    Padding padding;
    // Where the block of children sits inside the padded rect when it is smaller.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    int LayoutOrder() const override { return 1; }
    bool AddInputs(LayoutInputs& in) const override;
    // Size the children need: padding plus their sizes and spacing.
    virtual Vec2 PreferredSize() const = 0;

protected:
    // Active, live children, in sibling order.
    std::vector<Node*> LayoutChildren() const;
    // Places `child` with its top-left corner at `topLeft` (from the parent's top-left,
    // x right, y down) and the given size.
    static void Place(Node& child, Vec2 topLeft, Vec2 size);
    // Offset of a block of `used` size inside `avail` for the alignment (0..1 per axis,
    // fraction of the free space before the block).
    Vec2 AlignmentFraction() const;
};

// One row (horizontal) or one column (vertical) of children.
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    // Stretch children across the other axis to the padded size.
    bool childControlCross = false;
    // Split the padded length equally between the children.
    bool childControlMain = false;
    Vec2 PreferredSize() const override;
    void ApplyLayout() override;
    bool AddInputs(LayoutInputs& in) const override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
    const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

// Fixed-size cells, filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Columns the current width (or the constraint) allows; at least 1.
    int Columns() const;
    Vec2 PreferredSize() const override;
    void ApplyLayout() override;
    bool AddInputs(LayoutInputs& in) const override;
    const char* TypeName() const override { return "GridLayoutGroup"; }
};

// Sets the node's width and/or height to its preferred size: the layout group's on the
// same node, else the Text's, else the Image's picture size. The pivot stays in place.
class ContentSizeFitter : public Component, public LayoutController {
public:
    enum class Fit { Unconstrained, PreferredSize };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;
    int LayoutOrder() const override { return 0; }
    void ApplyLayout() override;
    bool AddInputs(LayoutInputs& in) const override;
    const char* TypeName() const override { return "ContentSizeFitter"; }
};

}  // namespace engine
