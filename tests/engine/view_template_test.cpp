// View templates: files to node trees, naming, nesting, errors, factories; and the dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SceneDump.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/views/ViewTemplate.h"

using namespace engine;
using namespace coretest;
namespace fs = std::filesystem;

namespace {
// Finds a sibling in Awake: only works when the whole instance exists first.
class NeedsSibling : public Behaviour {
public:
    // Throws no error when the sibling is absent; the flag just stays false and the test reads it
    // later.
    void Awake() override { sawSibling = GetNode().Parent()->Find("Late") != nullptr; }
    bool sawSibling = false;
};
}  // namespace

// Gives each test its own folder of templates and a world that reads from it. A test writes its
// JSON with Write and then asks the world for the same path, without folder prefix or extension;
// built views hang under `canvas`.
class Views : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("atelier_views_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "views");
        // The portrait size matters: the expected sizes below and the first choice between normal
        // and wide rects depend on it.
        w = MakeWorld({1080, 1920}, dir.string());
        canvas = &AddCanvas(*w);
    }
    void TearDown() override {
        // The world goes before the folder it was given.
        w.reset();
        fs::remove_all(dir);
    }
    void Write(const std::string& path, const std::string& json) {
        // Template paths may hold folders, such as Prefabs/Dress/DressItem, and ofstream does not
        // create them.
        fs::create_directories((dir / "views" / path).parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test loads it.
        std::ofstream(dir / "views" / (path + ".json")) << json;
    }
    fs::path dir;
    std::unique_ptr<World> w;
    Node* canvas = nullptr;
};

TEST_F(Views, InstanceIsNamedAfterPathAndNestsTemplates) {
    // The root's own name has to lose against the last part of the path, which is why the item is
    // looked up as DressItem below.
    Write("Prefabs/Dress/DressItem", R"({
        "name": "Whatever",
        "rect": {"anchor": "topLeft", "pivot": "topLeft", "size": [200, 250]},
        "components": [{"type": "Image", "color": "#FF000080"}, {"type": "Button"}],
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "Hi", "align": "left", "size": 30}]}]
    })");
    // Uses the same template twice. The first use overrides just the position; the second sets a
    // name and starts inactive.
    Write("Panel/DressPanel", R"({
        // comments are allowed
        "rect": {"anchor": "stretch", "size": [0, 0]},
        "components": [{"type": "CanvasGroup", "alpha": 0.5}],
        "children": [
            {"name": "UI", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [
                {"template": "Prefabs/Dress/DressItem", "rect": {"pos": [10, -20]}},
                {"template": "Prefabs/Dress/DressItem", "name": "Second", "active": false}
            ]}
        ]
    })");
    NodePtr panel = w->templates().Instantiate("Panel/DressPanel", canvas);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Path(), "Canvas/DressPanel");
    Node* item = w->Find("Canvas/DressPanel/UI/DressItem");
    ASSERT_NE(item, nullptr);
    // In #FF000080 the last pair is alpha: hex 80 is 128.
    EXPECT_EQ(item->GetComponent<Image>()->color, Color::Bytes(255, 0, 0, 128));
    EXPECT_NE(item->GetComponent<Button>(), nullptr);
    EXPECT_EQ(item->Find("Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleLeft);
    // Rect positions count up and screen positions count down, so pos -20 from the top left gives
    // y = 20.
    Rect r = item->ScreenRect();  // nested root keeps its anchors, takes the override's pos
    EXPECT_NEAR(r.x, 10, 1e-3);
    EXPECT_NEAR(r.y, 20, 1e-3);
    EXPECT_NEAR(r.w, 200, 1e-3);
    // Stretched anchors with size 0 fill the parent, here the 1080 wide canvas.
    EXPECT_NEAR(panel->Size().x, 1080, 1e-3);
    Node* second = w->Find("Canvas/DressPanel/UI/Second");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->ActiveSelf());

    auto dump = DumpScene(*w);
    // An unknown path gives a null JSON value. Indexing that yields null again, so a missing node
    // fails the comparison instead of throwing.
    auto entry = [&](const std::string& path) {
        for (auto& e : dump)
            if (e["path"] == path) return e;
        return nlohmann::json();
    };
    EXPECT_EQ(entry("Canvas/DressPanel/UI/DressItem/Label")["text"], "Hi");
    EXPECT_EQ(entry("Canvas/DressPanel/UI/DressItem")["visible"], true);
    EXPECT_EQ(entry("Canvas/DressPanel/UI/Second")["visible"], false);
    // The dump was taken earlier and does not follow this change, so visibility is asked from the
    // node itself. Alpha 0 on the panel hides the item two levels below.
    panel->GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_FALSE(IsVisible(*item));
}

TEST_F(Views, ControlsGetTheirChildReferences) {
    // Child paths start at the node that carries the component: Area/Fill is looked up under
    // Slider, not under the root. The children are listed after the components that name them, so
    // the references need the child nodes to exist first.
    Write("Prefabs/Controls", R"({"children": [
        {"name": "Slider", "components": [{"type": "Slider", "fill": "Area/Fill", "value": 0.25}],
         "children": [{"name": "Area", "children": [{"name": "Fill"}]}]},
        {"name": "Scroll", "components": [{"type": "ScrollRect", "content": "Content", "horizontal": true, "vertical": false}],
         "children": [{"name": "Content"}]},
        {"name": "Field", "components": [{"type": "InputField", "text": "Text", "placeholder": "Hint", "limit": 4, "value": "abc"}],
         "children": [{"name": "Text", "components": [{"type": "Text"}]}, {"name": "Hint"}]}
    ]})");
    NodePtr root = w->templates().Instantiate("Prefabs/Controls", canvas);
    ASSERT_NE(root, nullptr);
    auto* s = root->Find("Slider")->GetComponent<Slider>();
    EXPECT_EQ(s->fillRect.get(), root->Find("Slider/Area/Fill"));
    // The value 0.25 shows up as the fill's right anchor. as_const picks the const rect(), so the
    // check reads without the mutable accessor.
    EXPECT_FLOAT_EQ(std::as_const(*root->Find("Slider/Area/Fill")).rect().anchorMax.x, 0.25f);
    auto* sr = root->Find("Scroll")->GetComponent<ScrollRect>();
    EXPECT_EQ(sr->content.get(), root->Find("Scroll/Content"));
    EXPECT_TRUE(sr->horizontal);
    EXPECT_FALSE(sr->vertical);
    auto* f = root->Find("Field")->GetComponent<InputField>();
    // The start value goes into the Text child. As the field is not empty, the placeholder is
    // switched off.
    EXPECT_EQ(root->Find("Field/Text")->GetComponent<Text>()->text, "abc");
    EXPECT_FALSE(root->Find("Field/Hint")->ActiveSelf());
    EXPECT_EQ(f->characterLimit, 4);
}

TEST_F(Views, BadTemplatesInstantiateNothing) {
    struct Case {
        const char* name;
        const char* json;
    };
    // Each entry breaks one rule. SelfNested would expand without end. 3e9 is above the largest
    // 32-bit int, 2147483647; 18446744073709551615 is the largest unsigned 64-bit value, so it
    // arrives as an integer, not a floating-point number; 1e300 fits a double but not a float.
    const Case cases[] = {
        {"UnknownType", R"({"children": [{"name": "A", "components": [{"type": "Sparkle"}]}]})"},
        {"SelfNested", R"({"children": [{"template": "Bad/SelfNested"}]})"},
        {"MissingNested", R"({"children": [{"template": "Bad/Nowhere"}]})"},
        {"BadValue", R"({"rect": {"size": "big"}})"},
        {"BadChildPath", R"({"components": [{"type": "Slider", "fill": "NoSuchChild"}]})"},
        {"NotJson", R"({"children": [)"},
        {"BadWideRect", R"({"wideRect": {"anchor": "sideways"}})"},
        // Numbers a field's type cannot hold: converting them would be undefined.
        {"HugeFontSize", R"({"components": [{"type": "Text", "size": 5.5e129}]})"},
        {"HugeSortingOrder", R"({"components": [{"type": "Canvas", "sortingOrder": 5.5e129}]})"},
        {"HugeLimit", R"({"components": [{"type": "InputField", "limit": -5.5e129}]})"},
        {"HugeCount", R"({"components": [{"type": "GridLayoutGroup", "constraint": "columns", "count": 3e9}]})"},
        {"WideIntCount", R"({"components": [{"type": "GridLayoutGroup", "count": 18446744073709551615}]})"},
        {"HugeAlpha", R"({"components": [{"type": "CanvasGroup", "alpha": 1e300}]})"},
    };
    // The file names match the nested path in SelfNested, so that template really finds itself.
    for (auto& c : cases) Write(std::string("Bad/") + c.name, c.json);
    for (auto& c : cases) {
        size_t before = canvas->ChildCount();
        EXPECT_EQ(w->templates().Instantiate(std::string("Bad/") + c.name, canvas), nullptr) << c.name;
        // Counting after a Step also catches nodes that are added or removed during one.
        w->Step(1 / 60.f);
        EXPECT_EQ(canvas->ChildCount(), before) << c.name << " left nodes behind";
    }
    EXPECT_EQ(w->templates().Instantiate("../escape", canvas), nullptr);
}

TEST_F(Views, TreesDeeperThanTheLimitAreRefusedWithoutOverflow) {
    // One file nested far deeper than any stack allows for a recursive walk.
    std::string deep;
    // Opens 10000 objects, each inside the children of the one before; the loop below closes them
    // in pairs of bracket and brace around the innermost empty object.
    for (int i = 0; i < 10000; ++i) deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    Write("Deep/OneFile", deep);
    EXPECT_EQ(w->templates().Instantiate("Deep/OneFile", canvas), nullptr);

    // A chain of shallow files, each nesting the next: Chain/i holds Chain/i+1 as its child.
    const int links = TemplateLibrary::kMaxNodeDepth;  // Chain/0 .. Chain/links
    // Starting at Chain/i gives links - i + 1 levels: Chain/1 makes exactly kMaxNodeDepth, Chain/0
    // one more. No single file here is deep, so the limit has to count across nested templates.
    for (int i = 0; i < links; ++i)
        Write("Chain/" + std::to_string(i), R"({"children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}]})");
    Write("Chain/" + std::to_string(links), R"({"name": "Leaf"})");
    // From Chain/1 the tree is exactly as deep as allowed; from Chain/0 one level deeper.
    NodePtr ok = w->templates().Instantiate("Chain/1", canvas);
    ASSERT_NE(ok, nullptr);
    // The root counts as level 1, and each node has at most one child, so following the first
    // child reaches the leaf.
    int depth = 1;
    for (Node* n = ok.get(); n->ChildCount() > 0; n = n->Child(0)) ++depth;
    EXPECT_EQ(depth, TemplateLibrary::kMaxNodeDepth);
    // Taken after the good chain was built, since that one stays under the canvas.
    size_t before = canvas->ChildCount();
    EXPECT_EQ(w->templates().Instantiate("Chain/0", canvas), nullptr);
    w->Step(1 / 60.f);
    EXPECT_EQ(canvas->ChildCount(), before);
}

TEST_F(Views, AbsentIsCachedAndFactoryAddsTypesWithDeferredAwake) {
    EXPECT_EQ(w->templates().Load("Later/Thing"), nullptr);
    // The file now exists, but the earlier miss is remembered until Clear.
    Write("Later/Thing", R"({"name": "x"})");
    EXPECT_EQ(w->templates().Load("Later/Thing"), nullptr);  // cached as absent
    w->templates().Clear();
    EXPECT_NE(w->templates().Load("Later/Thing"), nullptr);

    // The builder ignores its JSON, yet the component ends up disabled below, so "enabled" is
    // applied outside the builder.
    w->templates().factory().Register("NeedsSibling", [](Node& n, const nlohmann::json&, BuildContext&) {
        n.AddComponent<NeedsSibling>();
    });
    // Parsed from text, with no file behind it; the path given here still supplies the root's
    // name, Probe.
    auto view = TemplateLibrary::Parse("Game/Probe", R"({"children": [
        {"name": "Early", "components": [{"type": "NeedsSibling", "enabled": false}]}, {"name": "Late"}]})");
    ASSERT_NE(view, nullptr);
    NodePtr root = w->templates().Instantiate(*view, canvas);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Probe");
    auto* b = root->Find("Early")->GetComponent<NeedsSibling>();
    // Awake ran although the component is disabled, and it ran after Late was created, which comes
    // second in the list.
    EXPECT_TRUE(b->sawSibling);
    EXPECT_FALSE(b->enabled);
}

// A node with a wide-screen rect takes it on screens at least as wide as tall, from the
// moment it is built, and its own rect back on narrower ones; a node without keeps its rect.
TEST_F(Views, WideRectFollowsTheScreenShape) {
    // The wide rect gives anchors, position and scale but no size, so the test can tell a merge
    // over the normal rect from a full replacement.
    Write("Wide", R"({
        "children": [
          {"name": "Play", "rect": {"anchor": "center", "pos": [0, -300], "size": [600, 200]},
           "wideRect": {"anchorMin": [0.7, 0.5], "anchorMax": [0.7, 0.5], "pos": [0, 100], "scale": 1.5}},
          {"name": "Plain", "rect": {"anchor": "center", "pos": [0, -300], "size": [600, 200]}}
        ]
    })");
    struct Case {
        const char* name;
        Vec2 screen;
        bool wide;
    };
    const Case cases[] = {
        {"portrait", {1080, 1920}, false},
        {"square counts as wide", {1000, 1000}, true},
        {"landscape", {1920, 1080}, true},
        {"tablet portrait", {1200, 1600}, false},
    };
    // Both starting shapes are tried, because a view built wide must still know its normal rect
    // when the screen turns narrow.
    for (bool builtWide : {false, true}) {
        // Set before the view is built: the anchor check below runs before the first Step, so the
        // right rect must be in place from the start.
        w->SetScreenSize(builtWide ? Vec2{1920, 1080} : Vec2{1080, 1920});
        NodePtr view = w->templates().Instantiate("Wide", canvas);
        ASSERT_TRUE(view);
        Node* play = view->Find("Play");
        Node* plain = view->Find("Plain");
        ASSERT_TRUE(play && plain);
        EXPECT_EQ(play->rect().anchorMin.x, builtWide ? 0.7f : 0.5f) << "placed as it is built";
        // The cases share one view and run in order, so the rect goes to wide, stays wide through
        // two shapes and comes back.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (builtWide ? ", built wide" : ", built narrow"));
            w->SetScreenSize(c.screen);
            w->Step(1 / 60.f);
            const RectTransform& r = play->rect();
            EXPECT_EQ(r.anchorMin, (c.wide ? Vec2{0.7f, 0.5f} : Vec2{0.5f, 0.5f}));
            // Holds for both rects: each places its two anchors on one point, which makes
            // sizeDelta the real size.
            EXPECT_EQ(r.anchorMax, r.anchorMin);
            EXPECT_EQ(r.anchoredPosition, (c.wide ? Vec2{0, 100} : Vec2{0, -300}));
            EXPECT_EQ(r.sizeDelta, (Vec2{600, 200})) << "what the wide rect leaves out stays";
            EXPECT_EQ(r.localScale.x, c.wide ? 1.5f : 1.f);
            EXPECT_EQ(plain->rect().anchoredPosition, (Vec2{0, -300}));
        }
        // Removes the view, so the second pass starts without the one from the first.
        view->Destroy();
        w->Step(1 / 60.f);
    }
}
