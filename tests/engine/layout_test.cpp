// Rect transforms under the canvas scaler, and the layout groups.
#include <gtest/gtest.h>

#include <functional>

#include <SDL.h>

#include "core_scene.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/LayoutGroup.h"

using namespace engine;
using namespace coretest;

namespace {
// The four sides are checked apart and without stopping, so a failure names each coordinate that
// is off. The 0.01 leaves room for float rounding under scales such as 1.414.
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
    // Scales are relative to a 1080 x 1920 reference. Match 0 follows the width, 1 the height, and
    // values between mix the two as powers: 2160 x 1920 has ratios 2 and 1, so match 0.5 gives
    // sqrt(2 * 1) = 1.414.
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
        // Both anchors and the pivot sit on the top-left corner and y points up here, so {20, -30}
        // means 20 units right of the panel's corner and 30 below it.
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {20, -30};
        r.sizeDelta = {200, 100};
        w->Step(1 / 60.f);
        std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) +
                           " match " + std::to_string(c.match);
        EXPECT_NEAR(w->CanvasScale(*corner), c.scale, 1e-4) << what;
        // Canvas units are pixels divided by the scale: 2160 x 1920 at scale 2 is a canvas of 1080
        // x 960.
        Vec2 size = c.screen / c.scale;
        ExpectRect(canvas.WorldRect(), {0, 0, size.x, size.y}, what + " canvas");
        float s = c.scale;
        ExpectRect(panel->ScreenRect(), {50 * s, 50 * s, c.screen.x - 100 * s, c.screen.y - 100 * s}, what + " panel");
        // Screen rects count y down from the top, unlike world rects. The corner's offset adds to
        // the panel's margin, 50 + 20 = 70 and 50 + 30 = 80, and then scales: at scale 2 it lies
        // at 140, 160 and measures 400 x 200.
        ExpectRect(corner->ScreenRect(), {70 * s, 80 * s, 200 * s, 100 * s}, what + " corner");
    }
}

TEST(CanvasLayout, ScreenResizeRelayoutsAtOnceAndCachesFollowParentChanges) {
    auto w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node& box = Box(canvas, "Box", {100, 100}, {10, 10});
    Node& child = Box(box, "Child", {5, 5}, {1, 1});
    // This read comes before the write on purpose: once a position has been worked out, the next
    // check can tell a refreshed value from a stale one.
    EXPECT_NEAR(child.WorldPosition().x, 105, 1e-4);
    box.rect().anchoredPosition = {300, 100};  // a write through rect() must invalidate the child
    EXPECT_NEAR(child.WorldPosition().x, 305, 1e-4);
    // No step follows, so the new size has to count for the very next read. The child stands at
    // 305, 105 in canvas units; at scale 0.5 that is 152.5 from the left and 52.5 from the bottom,
    // and its top edge is 960 - 52.5 - 0.5 = 907 down the screen.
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
    // std::as_const picks the const rect(), so looking at the anchors does not go through the
    // writable access that counts as a change.
    EXPECT_EQ(std::as_const(*n).rect().anchorMin, (Vec2{0.2f, 0.1f}));
    EXPECT_NEAR(n->LocalPosition().x, -100, 1e-3);
    EXPECT_NEAR(n->LocalPosition().y, 200, 1e-3);
    n->SetSize({300, 50});
    EXPECT_NEAR(n->Size().x, 300, 1e-3);
    // sizeDelta holds only what the size adds to the anchors' span. The anchors cover 0.4 - 0.2 of
    // 1080 = 216 units, so a width of 300 is stored as 84.
    EXPECT_NEAR(std::as_const(*n).rect().sizeDelta.x, 300 - 0.2f * 1080, 1e-2);

    n->rect().localEulerAngles.z = 90;
    n->rect().localScale = {2, 1, 1};
    // WorldRect gives the upright box around the turned node: 300 x 50 is first widened to 600 x
    // 50, then the quarter turn swaps the sides.
    Rect wr = n->WorldRect();
    EXPECT_NEAR(wr.w, 50, 1e-2);   // height turned sideways
    EXPECT_NEAR(wr.h, 600, 1e-2);  // doubled width turned upright
    Vec2 c = wr.Center();
    // The local position is measured from the middle of the canvas, 540, 960, and turning or
    // scaling about the node's own centre leaves that centre in place.
    EXPECT_NEAR(c.x, 540 - 100, 1e-2);
    EXPECT_NEAR(c.y, 960 + 200, 1e-2);
}

// ---- layout groups ----

class Groups : public ::testing::Test {
protected:
    // Hangs a fixed-size node from the canvas's top-left corner. Several of them in one test
    // overlap, which does no harm because TopLeft measures each item against its own parent.
    Node& Content(Vec2 size) {
        auto n = canvas.CreateChild("Content");
        n->rect().anchorMin = n->rect().anchorMax = n->rect().pivot = {0, 1};
        n->rect().sizeDelta = size;
        return *n;
    }
    // Every item starts at the same spot, so any spread the tests see was made by the layout
    // group. The pointers stay good only while the parent keeps its children.
    std::vector<Node*> Kids(Node& parent, int n, Vec2 size) {
        std::vector<Node*> out;
        for (int i = 0; i < n; ++i) out.push_back(&Box(parent, "Item", {0, 0}, size));
        return out;
    }
    // Top-left corner in the parent's space, y down from its top edge.
    static Vec2 TopLeft(Node& n) {
        // World y grows upwards, so a top edge is y + h. An item whose top is at 1900 in a parent
        // whose top is at 1920 gives 20.
        Rect r = n.WorldRect(), p = n.Parent()->WorldRect();
        return {r.x - p.x, (p.y + p.h) - (r.y + r.h)};
    }
    // Must stay declared before canvas, whose initialiser uses the world; members are built in the
    // order they are declared.
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
};

// Across, 400 less the side paddings leaves 380, and centring 100 in it gives 10 + 140 = 150.
// Down, the hidden middle item takes neither height nor gap, so the third follows the first at 20
// + 50 + 5 = 75. The preferred size counts just the two shown: 10 + 100 + 10 by 20 + 50 + 5 + 50.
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

// The two items and their gap take 210 of 500, so right alignment starts them at 290, and 100 - 40
// leaves 30 above. Once the group controls sizes, each gets (500 - 10) / 2 = 245 by the full 100
// and no room is left to align.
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
    // Only the height is fitted. The width stays 340 and decides the columns: two need 230, so
    // seven items make four rows.
    fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    auto kids = Kids(content, 7, {1, 1});
    w->Step(1 / 60.f);
    EXPECT_EQ(g->Columns(), 2);  // three need 5 + 3 * 100 + 2 * 20 + 5 = 350
    EXPECT_EQ(kids[6]->Size(), (Vec2{100, 80}));
    EXPECT_NEAR(content.Size().y, 5 + 4 * 80 + 3 * 10 + 5, 1e-3);
    // The fourth item is the second of the second row: 5 + 100 + 20 across and 5 + 80 + 10 down.
    EXPECT_EQ(TopLeft(*kids[3]), (Vec2{125, 95}));
    EXPECT_EQ(content.Size().x, 340);  // unconstrained axis untouched
}

TEST_F(Groups, EveryAlignmentPlacesARowAndAGridBlockWhereItSays) {
    // Row: two 100 x 40 in 500 x 100 with 10 between leave 290 x 60 over. Grid: seven 100 x 80
    // cells in two columns (220 x 350 with the gaps) in 400 x 500 leave 180 x 150 over.
    Node& row = Content({500, 100});
    auto* line = row.AddComponent<HorizontalLayoutGroup>();
    line->spacing = 10;
    auto inRow = Kids(row, 2, {100, 40});
    Node& grid = Content({400, 500});
    auto* cells = grid.AddComponent<GridLayoutGroup>();
    cells->cellSize = {100, 80};
    cells->spacing = {20, 10};
    cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = 2;
    auto inGrid = Kids(grid, 7, {1, 1});
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        // Relies on TextAnchor running row by row from upper left to lower right: the remainder
        // picks the column, the quotient the row. Value 5 is middle right, {1, 0.5}, which puts
        // the first row item at 290, 30 and the first cell at 180, 75.
        const Vec2 frac{(a % 3) * 0.5f, (a / 3) * 0.5f};
        line->childAlignment = cells->childAlignment = TextAnchor(a);
        w->Step(1 / 60.f);
        EXPECT_EQ(TopLeft(*inRow[0]), (Vec2{290 * frac.x, 60 * frac.y}));
        EXPECT_EQ(TopLeft(*inRow[1]), (Vec2{290 * frac.x + 110, 60 * frac.y}));
        EXPECT_EQ(TopLeft(*inGrid[0]), (Vec2{180 * frac.x, 150 * frac.y}));
        // The seventh cell is alone in the fourth row, 3 * (80 + 10) = 270 below the first. It
        // keeps to the left column under every alignment, because the block is placed as a whole
        // and not row by row.
        EXPECT_EQ(TopLeft(*inGrid[6]), (Vec2{180 * frac.x, 150 * frac.y + 270}));
    }
}

TEST_F(Groups, AGridPrefersTheCellsItHoldsAndNeverFewerThanOneColumn) {
    struct Case {
        int items;
        Vec2 preferred;
    };
    // Two columns of 100 x 80, 20 x 10 between, 5 around.
    for (const Case& c : {Case{0, {10, 10}}, Case{1, {110, 90}}, Case{2, {230, 90}}, Case{3, {230, 180}}}) {
        SCOPED_TRACE(c.items);
        Node& grid = Content({400, 400});
        auto* cells = grid.AddComponent<GridLayoutGroup>();
        cells->cellSize = {100, 80};
        cells->spacing = {20, 10};
        cells->padding = {5, 5, 5, 5};
        cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        cells->constraintCount = 2;
        Kids(grid, c.items, {1, 1});
        // Asked without any layout pass, so the answer comes from the children as they are now.
        // The width counts columns in use, not the two allowed: one item wants 5 + 100 + 5 = 110,
        // none wants the padding alone.
        EXPECT_EQ(cells->PreferredSize(), c.preferred);
        grid.Destroy();
    }
    // A panel narrower than one cell still shows its items, one under another.
    Node& narrow = Content({60, 400});
    auto* cells = narrow.AddComponent<GridLayoutGroup>();
    cells->cellSize = {100, 80};
    auto items = Kids(narrow, 2, {1, 1});
    w->Step(1 / 60.f);
    EXPECT_EQ(cells->Columns(), 1);
    EXPECT_EQ(TopLeft(*items[1]), (Vec2{0, 80}));
}

TEST_F(Groups, AFitterWithNothingShownToFollowKeepsItsSize) {
    Node& empty = Content({30, 40});
    auto* fit = empty.AddComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    Node& hidden = Content({30, 40});
    auto* image = hidden.AddComponent<Image>();
    // The picture's 70 x 20 differs from the node's 30 x 40 on both axes, so following it by
    // mistake would show in either one.
    image->sprite = std::make_shared<Sprite>("p", SDL_CreateRGBSurfaceWithFormat(0, 70, 20, 32, SDL_PIXELFORMAT_RGBA32));
    image->enabled = false;
    auto* fit2 = hidden.AddComponent<ContentSizeFitter>();
    fit2->horizontalFit = fit2->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    Node& blank = Content({30, 40});
    blank.AddComponent<Image>();
    auto* fit3 = blank.AddComponent<ContentSizeFitter>();
    fit3->horizontalFit = fit3->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    w->Step(1 / 60.f);
    EXPECT_EQ(empty.Size(), (Vec2{30, 40}));
    EXPECT_EQ(hidden.Size(), (Vec2{30, 40})) << "a hidden picture is not followed";
    EXPECT_EQ(blank.Size(), (Vec2{30, 40})) << "an image without a picture has no size of its own";
}

// ---- what a layout pass runs again ----

namespace {

// Counts its runs; its one setting stands for a group's spacing or a fitter's mode.
class CountingLayout : public Component, public LayoutController {
public:
    int runs = 0;
    float setting = 0;
    int LayoutOrder() const override { return 1; }
    void ApplyLayout() override { ++runs; }
    // Hands the pass the values to compare with those of the last run. The setting touches no
    // rect, so leaving it out would let a change of it go unnoticed. Returning true says the
    // inputs are known; a controller that does not override this runs on every pass.
    bool AddInputs(LayoutInputs& in) const override {
        in.numbers.push_back(setting);
        return true;
    }
};

// canvas / panel (stretched) / list (stretched, counted) / two kids, and beside the panel
// a fixed-size "other" (counted) with one kid.
struct PassScene {
    // Each member below is built from earlier ones, so their order matters: world, canvas, panel,
    // list, then the items and the two counters.
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node* panel = Stretched(canvas, "Panel");
    Node* list = Stretched(*panel, "List");
    Node* kid = &Box(*list, "Kid", {0, 0}, {10, 10});
    Node* kid2 = &Box(*list, "Kid2", {0, 20}, {10, 10});
    Node* other = &Box(canvas, "Other", {0, 0}, {300, 300});
    Node* otherKid = &Box(*other, "OtherKid", {0, 0}, {10, 10});
    CountingLayout* onList = list->AddComponent<CountingLayout>();
    CountingLayout* onOther = other->AddComponent<CountingLayout>();

    // With no size of its own the node takes its parent's, so a resize of the panel or the screen
    // reaches the list. Being static, it can serve the initialisers above.
    static Node* Stretched(Node& parent, std::string name) {
        auto n = parent.CreateChild(std::move(name));
        n->rect().anchorMin = {0, 0};
        n->rect().anchorMax = {1, 1};
        n->rect().sizeDelta = {0, 0};
        return n.get();
    }
    // Lets the first runs of new controllers happen before counting starts. The counters are
    // cleared last, so what they show afterwards comes from the change under test alone.
    void Settle() {
        w->LayoutNow();
        w->LayoutNow();
        onList->runs = onOther->runs = 0;
    }
};

}  // namespace

TEST(LayoutPass, RunsOnlyTheControllersWhoseNodeChildrenSizeOrSettingsChanged) {
    struct Case {
        const char* change;
        std::function<void(PassScene&)> apply;
        int listRuns, otherRuns;
    };
    // The two numbers are the runs expected of the list's and the other's controller. What counts
    // is size, not place: moving the panel leaves the stretched list's size alone and runs
    // nothing, and a taller screen resizes the list but not the fixed 300 x 300 other. An item
    // changing parents alters both child lists, so both run.
    const Case cases[] = {
        {"nothing", [](PassScene&) {}, 0, 0},
        {"a kid resized", [](PassScene& s) { s.kid->rect().sizeDelta = {30, 30}; }, 1, 0},
        {"a kid hidden", [](PassScene& s) { s.kid->SetActive(false); }, 1, 0},
        {"a kid added", [](PassScene& s) { s.list->CreateChild("New"); }, 1, 0},
        {"a kid destroyed", [](PassScene& s) { s.kid->Destroy(); }, 1, 0},
        {"kids reordered", [](PassScene& s) { s.kid->SetAsLastSibling(); }, 1, 0},
        {"a kid moved to the other", [](PassScene& s) { s.kid->SetParent(s.other); }, 1, 1},
        {"the list's own rect", [](PassScene& s) { s.list->rect().pivot = {0, 0}; }, 1, 0},
        {"a component added to the list", [](PassScene& s) { s.list->AddComponent<Image>(); }, 1, 0},
        {"the panel above resized", [](PassScene& s) { s.panel->rect().sizeDelta = {-100, -100}; }, 1, 0},
        {"the panel above only moved", [](PassScene& s) { s.panel->rect().anchoredPosition = {30, 40}; }, 0, 0},
        {"the screen taller", [](PassScene& s) { s.w->SetScreenSize({1080, 2400}); }, 1, 0},
        {"a setting", [](PassScene& s) { s.onList->setting = 5; }, 1, 0},
        {"enabled again after a pass while disabled",
         [](PassScene& s) {
             s.onList->enabled = false;
             // The pass in between is what makes this case: the controller sat it out, so it has
             // to run once when enabled again although its inputs are the same.
             s.w->LayoutNow();
             s.onList->enabled = true;
         },
         1, 0},
        {"the other moved under an empty node, then its kid resized",
         [](PassScene& s) {
             s.other->SetParent(s.canvas.CreateChild("Empty").get());
             // Settles again so that the move itself is not counted. What remains is whether a
             // change is still found below a node that has no controller.
             s.Settle();
             s.otherKid->rect().sizeDelta = {20, 20};
         },
         0, 1},
    };
    for (const Case& c : cases) {
        PassScene s;
        s.Settle();
        c.apply(s);
        s.w->LayoutNow();
        EXPECT_EQ(s.onList->runs, c.listRuns) << c.change;
        EXPECT_EQ(s.onOther->runs, c.otherRuns) << c.change;
        // The second pass, with no change before it, shows that a run does not count as news for
        // the next pass and that the change was fully taken in.
        s.onList->runs = s.onOther->runs = 0;
        s.w->LayoutNow();
        EXPECT_EQ(s.onList->runs + s.onOther->runs, 0) << c.change << ": a second pass has nothing new";
    }
}

TEST(LayoutPass, ControllersWhoseInputsAreUnknownRunEveryPass) {
    // Leaves AddInputs as inherited, so the pass has nothing to compare and cannot skip it: two
    // passes with no change between them still give two runs.
    struct Plain : Component, LayoutController {
        int runs = 0;
        int LayoutOrder() const override { return 0; }
        void ApplyLayout() override { ++runs; }
    };
    auto w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    auto* plain = canvas.CreateChild("Plain")->AddComponent<Plain>();
    w->LayoutNow();
    w->LayoutNow();
    EXPECT_EQ(plain->runs, 2);
}

TEST_F(Groups, FittersFollowTheirPictureAndGroupsTheirSettingsWithoutAnyRectChange) {
    auto picture = [](int width, int height) {
        return std::make_shared<Sprite>("p", SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    };
    Node& content = Content({10, 10});
    auto* image = content.AddComponent<Image>();
    image->sprite = picture(40, 20);
    auto* fit = content.AddComponent<ContentSizeFitter>();
    // The axes are fitted apart: first the height alone follows the 40 x 20 picture and the width
    // stays 10, then both do. Swapping the sprite has to be noticed as well, though the test
    // writes no rect.
    fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    w->Step(1 / 60.f);
    EXPECT_EQ(content.Size(), (Vec2{10, 20}));
    fit->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    w->Step(1 / 60.f);
    EXPECT_EQ(content.Size(), (Vec2{40, 20}));
    image->sprite = picture(70, 30);
    w->Step(1 / 60.f);
    EXPECT_EQ(content.Size(), (Vec2{70, 30}));

    Node& row = Content({500, 100});
    auto* g = row.AddComponent<HorizontalLayoutGroup>();
    auto kids = Kids(row, 2, {100, 40});
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*kids[1]), (Vec2{100, 0}));
    // Each setting is changed by itself with a step after it, so a change the pass misses shows at
    // once. The second item goes from 100 to 107 with the padding and to 110 with the gap;
    // controlled widths are then (500 - 7 - 3) / 2 = 245, while the height stays 40.
    g->padding.left = 7;
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*kids[1]), (Vec2{107, 0}));
    g->spacing = 3;
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*kids[1]), (Vec2{110, 0}));
    g->childControlMain = true;
    w->Step(1 / 60.f);
    EXPECT_EQ(kids[1]->Size(), (Vec2{245, 40}));

    Node& grid = Content({300, 300});
    auto* cells = grid.AddComponent<GridLayoutGroup>();
    auto items = Kids(grid, 4, {1, 1});
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*items[3]), (Vec2{0, 100})) << "three columns of 100";
    cells->cellSize = {120, 50};
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*items[3]), (Vec2{120, 50})) << "two columns of 120";
    // Two columns still fit, 2 * 120 + 10 = 250 of 300, so the fourth item stays second in the
    // second row and moves by one gap each way.
    cells->spacing = {10, 5};
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*items[3]), (Vec2{130, 55}));
    cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = 1;
    w->Step(1 / 60.f);
    // In a single column the fourth item lies three rows down, 3 * (50 + 5) = 165; aligned right
    // it then moves 300 - 120 = 180 across.
    EXPECT_EQ(TopLeft(*items[3]), (Vec2{0, 165}));
    cells->childAlignment = TextAnchor::UpperRight;
    w->Step(1 / 60.f);
    EXPECT_EQ(TopLeft(*items[3]), (Vec2{180, 165}));
}

TEST(LayoutPass, FittedLabelFollowsItsText) {
    auto w = MakeWorld({1080, 1920}, ATELIER_TEST_ASSETS);
    Node& canvas = AddCanvas(*w);
    auto label = canvas.CreateChild("Label");
    auto* text = label->AddComponent<Text>();
    text->text = "Hi";
    // Without wrapping the text stays on one line, so the fitted width grows with the words and
    // the font size.
    text->wrap = false;
    auto* fit = label->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    w->Step(1 / 60.f);
    float shortWidth = label->Size().x;
    // Stops the test when nothing was measured, since the ratios below mean nothing against a
    // width of zero.
    ASSERT_GT(shortWidth, 0) << "fonts missing from " ATELIER_TEST_ASSETS;
    text->text = "Hi there, a longer label";
    w->Step(1 / 60.f);
    EXPECT_GT(label->Size().x, shortWidth * 3);
    text->fontSize = 80;
    // Read after the new font size is set but before the step, this is still the old width: the
    // fitter resizes the label only during the pass.
    float before = label->Size().x;
    w->Step(1 / 60.f);
    EXPECT_GT(label->Size().x, before * 1.5f);
}

TEST(LayoutPass, AWrappedFittedLabelGrowsDownwardsAtTheWidthItIsGiven) {
    auto w = MakeWorld({1080, 1920}, ATELIER_TEST_ASSETS);
    Node& canvas = AddCanvas(*w);
    // Builds a label whose height is always fitted and whose width is fitted on request, so the
    // same words can be tried at a given width and at a free one.
    auto make = [&](const char* name, const std::string& words, Vec2 size, bool fitWidth) {
        auto label = canvas.CreateChild(name);
        label->rect().sizeDelta = size;
        auto* text = label->AddComponent<Text>();
        text->text = words;
        auto* fit = label->AddComponent<ContentSizeFitter>();
        fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
        if (fitWidth) fit->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
        return label;
    };
    const std::string words = "a label long enough to need several lines at this width";
    // One letter in a wide label gives the height of a single line, the measure for the others
    // whatever the font's metrics are.
    auto oneLine = make("One", "a", {1000, 10}, false);
    auto column = make("Column", words, {200, 10}, false);
    auto free = make("Free", words, {10, 10}, true);  // starts narrow, takes the width it needs
    w->Step(1 / 60.f);
    const float line = oneLine->Size().y;
    ASSERT_GT(line, 0) << "fonts missing from " ATELIER_TEST_ASSETS;
    EXPECT_GT(column->Size().y, line * 2.5f) << "wraps inside its width and grows downwards";
    EXPECT_EQ(column->Size().x, 200);
    EXPECT_GT(free->Size().x, 200);
    EXPECT_LT(free->Size().y, column->Size().y);
    // The width has to be settled before the height is measured. Measured at the starting width of
    // 10, the words would break into many lines and leave the label far too tall.
    EXPECT_NEAR(free->Size().y, free->GetComponent<Text>()->PreferredHeight(), 0.5f)
        << "laid out at the width it took, not the one it started with";
}
