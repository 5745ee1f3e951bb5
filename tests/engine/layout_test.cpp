// Rect transforms under the canvas scaler, and the layout groups.
#include <gtest/gtest.h>

#include "core_scene.h"
#include "engine/LayoutGroup.h"

using namespace engine;
using namespace coretest;

namespace {
void ExpectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.w, want.w, 0.01) << what;
    EXPECT_NEAR(got.h, want.h, 0.01) << what;
}
}  // namespace

TEST(CanvasLayout, StretchAndCornerAnchorsFollowTheScaler) {
    struct Case {
        Vec2 screen;
        float match, scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1}, {{2160, 1920}, 0, 2}, {{2160, 1920}, 1, 1},
        {{540, 960}, 0, 0.5f}, {{540, 960}, 1, 0.5f}, {{2160, 1920}, 0.5f, 1.41421356f},
    };
    for (auto& c : cases) {
        auto w = MakeWorld(c.screen);
        Node& canvas = AddCanvas(*w, c.match);
        auto panel = canvas.CreateChild("Panel");
        panel->rect().anchorMin = {0, 0};
        panel->rect().anchorMax = {1, 1};
        panel->rect().sizeDelta = {-100, -100};  // 50 units of margin all round
        auto corner = panel->CreateChild("Corner");
        auto& r = corner->rect();
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {20, -30};
        r.sizeDelta = {200, 100};
        w->Step(1 / 60.f);
        std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) +
                           " match " + std::to_string(c.match);
        EXPECT_NEAR(w->CanvasScale(*corner), c.scale, 1e-4) << what;
        Vec2 size = c.screen / c.scale;
        ExpectRect(canvas.WorldRect(), {0, 0, size.x, size.y}, what + " canvas");
        float s = c.scale;
        ExpectRect(panel->ScreenRect(), {50 * s, 50 * s, c.screen.x - 100 * s, c.screen.y - 100 * s}, what + " panel");
        ExpectRect(corner->ScreenRect(), {70 * s, 80 * s, 200 * s, 100 * s}, what + " corner");
    }
}

TEST(CanvasLayout, ScreenResizeRelayoutsAtOnceAndCachesFollowParentChanges) {
    auto w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node& box = Box(canvas, "Box", {100, 100}, {10, 10});
    Node& child = Box(box, "Child", {5, 5}, {1, 1});
    EXPECT_NEAR(child.WorldPosition().x, 105, 1e-4);
    box.rect().anchoredPosition = {300, 100};  // a write through rect() must invalidate the child
    EXPECT_NEAR(child.WorldPosition().x, 305, 1e-4);
    w->SetScreenSize({540, 960});
    ExpectRect(canvas.WorldRect(), {0, 0, 1080, 1920}, "canvas");
    ExpectRect(child.ScreenRect(), {152.5f, 960 - 52.5f - 0.5f, 0.5f, 0.5f}, "child");
}

TEST(CanvasLayout, LocalPositionKeepsAnchorsAndRotationScaleShapeTheRect) {
    auto w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    auto n = canvas.CreateChild("N");
    n->rect().anchorMin = {0.2f, 0.1f};
    n->rect().anchorMax = {0.4f, 0.1f};
    n->SetLocalPosition(Vec2{-100, 200});
    EXPECT_EQ(std::as_const(*n).rect().anchorMin, (Vec2{0.2f, 0.1f}));
    EXPECT_NEAR(n->LocalPosition().x, -100, 1e-3);
    EXPECT_NEAR(n->LocalPosition().y, 200, 1e-3);
    n->SetSize({300, 50});
    EXPECT_NEAR(n->Size().x, 300, 1e-3);
    EXPECT_NEAR(std::as_const(*n).rect().sizeDelta.x, 300 - 0.2f * 1080, 1e-2);

    n->rect().localEulerAngles.z = 90;
    n->rect().localScale = {2, 1, 1};
    Rect wr = n->WorldRect();
    EXPECT_NEAR(wr.w, 50, 1e-2);   // height turned sideways
    EXPECT_NEAR(wr.h, 600, 1e-2);  // doubled width turned upright
    Vec2 c = wr.Center();
    EXPECT_NEAR(c.x, 540 - 100, 1e-2);
    EXPECT_NEAR(c.y, 960 + 200, 1e-2);
}

// ---- layout groups ----

class Groups : public ::testing::Test {
protected:
    Node& Content(Vec2 size) {
        auto n = canvas.CreateChild("Content");
        n->rect().anchorMin = n->rect().anchorMax = n->rect().pivot = {0, 1};
        n->rect().sizeDelta = size;
        return *n;
    }
    std::vector<Node*> Kids(Node& parent, int n, Vec2 size) {
        std::vector<Node*> out;
        for (int i = 0; i < n; ++i) out.push_back(&Box(parent, "Item", {0, 0}, size));
        return out;
    }
    // Top-left corner in the parent's space, y down from its top edge.
    static Vec2 TopLeft(Node& n) {
        Rect r = n.WorldRect(), p = n.Parent()->WorldRect();
        return {r.x - p.x, (p.y + p.h) - (r.y + r.h)};
    }
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
};

TEST_F(Groups, VerticalStacksWithPaddingSpacingAndSkipsInactive) {
    Node& content = Content({400, 1000});
    auto* g = content.AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 0};
    g->spacing = 5;
    g->childAlignment = TextAnchor::UpperCenter;
    auto kids = Kids(content, 3, {100, 50});
    kids[1]->SetActive(false);
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*kids[0]), (Vec2{150, 20}));
    EXPECT_EQ(TopLeft(*kids[2]), (Vec2{150, 75}));
    EXPECT_EQ(g->PreferredSize(), (Vec2{120, 125}));
}

TEST_F(Groups, HorizontalAlignsAndControlsSizes) {
    Node& content = Content({500, 100});
    auto* g = content.AddComponent<HorizontalLayoutGroup>();
    g->spacing = 10;
    g->childAlignment = TextAnchor::MiddleRight;
    auto kids = Kids(content, 2, {100, 40});
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*kids[0]), (Vec2{290, 30}));
    EXPECT_EQ(TopLeft(*kids[1]), (Vec2{400, 30}));
    g->childControlMain = g->childControlCross = true;
    w->Step(1 / 60.f);
    EXPECT_EQ(kids[1]->Size(), (Vec2{245, 100}));
    EXPECT_EQ(TopLeft(*kids[1]), (Vec2{255, 0}));
}

TEST_F(Groups, GridWrapsRowsAndFitterSizesScrollContent) {
    Node& content = Content({340, 10});
    auto* g = content.AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 80};
    g->spacing = {20, 10};
    g->padding = {5, 5, 5, 5};
    auto* fit = content.AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    auto kids = Kids(content, 7, {1, 1});
    w->Step(1 / 60.f);
    EXPECT_EQ(g->Columns(), 2);  // three need 5 + 3 * 100 + 2 * 20 + 5 = 350
    EXPECT_EQ(kids[6]->Size(), (Vec2{100, 80}));
    EXPECT_NEAR(content.Size().y, 5 + 4 * 80 + 3 * 10 + 5, 1e-3);
    EXPECT_EQ(TopLeft(*kids[3]), (Vec2{125, 95}));
    EXPECT_EQ(content.Size().x, 340);  // unconstrained axis untouched
}
