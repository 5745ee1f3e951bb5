// Scene graph: lifecycle, frame order, destruction, weak references, paths, reparenting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core_scene.h"
#include "engine/motion/Routine.h"
#include "engine/motion/Timers.h"

using namespace engine;
using namespace coretest;

namespace {

using Log = std::vector<std::string>;

// Writes every life-cycle call to a shared log.
class Recorder : public Behaviour {
public:
    // The log is held by reference and shared between recorders, so entries of different
    // behaviours land in one sequence and their relative order can be compared.
    Recorder(Log& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Awake() override { log_.push_back(tag_ + ":Awake"); }
    void Start() override { log_.push_back(tag_ + ":Start"); }
    // The entry is written before the callback runs, so an update whose callback throws or
    // destroys something is still recorded.
    void Update() override {
        log_.push_back(tag_ + ":Update");
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override { log_.push_back(tag_ + ":OnDestroy"); }
    void OnApplicationFocus(bool f) override { log_.push_back(tag_ + (f ? ":Focus" : ":Blur")); }
    // Empty unless a test sets it; it lets a test act from the middle of a frame's update pass.
    std::function<void()> onUpdate;

private:
    Log& log_;
    std::string tag_;
};

// Logs on each resumption, which shows where in the frame the two kinds of wait end. The log is
// taken by reference and must live as long as the routine can still be resumed.
Routine Phases(Log& log) {
    co_await NextFrame{};
    log.push_back("routine:NextFrame");
    co_await EndOfFrame{};
    log.push_back("routine:EndOfFrame");
}

// Never finishes by itself, so n keeps growing by one per resumption until something else stops
// the routine. That makes it a probe for whether the owner's destruction does so.
Routine Counter(int& n) {
    for (;;) {
        co_await NextFrame{};
        ++n;
    }
}

}  // namespace

TEST(NodeLife, FrameRunsInItsFixedOrder) {
    Log log;  // outlives the world: OnDestroy runs at its end too
    auto w = MakeWorld();
    auto a = w->CreateNode("A");
    auto b = w->CreateNode("B");
    auto* r = a->AddComponent<Recorder>(log, "a");
    b->AddComponent<Recorder>(log, "b");
    EXPECT_EQ(log, (Log{"a:Awake", "b:Awake"}));  // at creation, before any frame
    r->StartCoroutine(Phases(log));
    // With a delay of zero the call is due in the very next step, where it lands after the resumed
    // routine and before the drawing.
    w->timers().After(0, [&] { log.push_back("timer"); });
    // The recorder on A updates before the one on B, so B is destroyed before its turn: b:Start is
    // logged but b:Update is not.
    r->onUpdate = [&] { b->Destroy(); };
    // Drops the two Awake entries checked above, so the list below holds just what the step itself
    // logs.
    log.clear();
    w->Step(1 / 60.f, [&] {
        log.push_back("render");
        // Still in the tree while the frame draws, but already skipped as destroyed.
        EXPECT_EQ(w->Root().ChildCount(), 2u);
        EXPECT_EQ(w->Find("B"), nullptr);
    });
    EXPECT_EQ(log, (Log{"a:Start", "b:Start", "a:Update", "routine:NextFrame", "timer", "render",
                        "routine:EndOfFrame", "b:OnDestroy"}));
    EXPECT_EQ(w->Root().ChildCount(), 1u);
}

TEST(NodeLife, DestructionIsDeferredChildrenFirstAndWeakRefsGoAbsent) {
    Log log;  // outlives the world: OnDestroy runs at its end too
    auto w = MakeWorld();
    auto parent = w->CreateNode("P");
    auto child = parent->CreateChild("C");
    parent->AddComponent<Recorder>(log, "p");
    auto* rc = child->AddComponent<Recorder>(log, "c");
    int ticks = 0;
    rc->StartCoroutine(Counter(ticks));
    bool invoked = false;
    // The delay of 0.05 s is about three frames of 1/60 s, so the call is still waiting when its
    // node is destroyed after one frame. The ten steps at the end add about 0.17 s, well past the
    // moment it would have fired.
    rc->Invoke([&] { invoked = true; }, 0.05f);
    w->Step(1 / 60.f);
    ASSERT_EQ(ticks, 1);

    NodeRef ref(child.get());
    Ref<Recorder> cref(rc);
    std::weak_ptr<Node> weak = child;
    // Gives up the test's own strong handle, so that the weak pointer tells whether the scene
    // still holds the child.
    child.reset();
    // Just the parent is destroyed here; the checks on the child's references show that the whole
    // subtree goes absent with it.
    parent->Destroy();
    EXPECT_FALSE(ref);  // absent at once
    EXPECT_EQ(cref.get(), nullptr);
    EXPECT_FALSE(weak.expired());  // but not freed before the end of the frame
    log.clear();
    w->Step(1 / 60.f);
    EXPECT_EQ(log, (Log{"c:OnDestroy", "p:OnDestroy"}));  // destroyed nodes get no Update
    // The handle to the parent goes too before the check, so nothing in the test can keep the
    // subtree alive.
    parent.reset();
    EXPECT_TRUE(weak.expired());
    for (int i = 0; i < 10; ++i) w->Step(1 / 60.f);
    EXPECT_EQ(ticks, 1) << "routines of a destroyed behaviour must stop";
    EXPECT_FALSE(invoked) << "delayed calls of a destroyed behaviour must be cancelled";
}

TEST(NodeLife, AddedDuringUpdateStartsNextFrameAndExceptionsAreContained) {
    Log log;  // outlives the world: OnDestroy runs at its end too
    auto w = MakeWorld();
    auto n = w->CreateNode("A");
    auto* a = n->AddComponent<Recorder>(log, "a");
    // The frame count reads 1 during the first step, so the late recorder is added once, while the
    // throw happens in both steps. That b still updates after a shows that an exception ends only
    // the update it came from.
    a->onUpdate = [&] {
        if (w->time().frameCount == 1) n->AddComponent<Recorder>(log, "late");
        throw std::runtime_error("boom");
    };
    n->AddComponent<Recorder>(log, "b");
    log.clear();
    w->Step(1 / 60.f);
    EXPECT_EQ(log, (Log{"a:Start", "b:Start", "a:Update", "late:Awake", "b:Update"}));
    log.clear();
    w->Step(1 / 60.f);
    EXPECT_EQ(log, (Log{"late:Start", "a:Update", "b:Update", "late:Update"}));
}

// Neither step logs anything: the node is inactive in the first and the behaviour disabled in the
// second, and even Start is held back. The focus change then reaches a behaviour that has never
// started.
TEST(NodeLife, InactiveOrDisabledBehavioursSkipUpdateButHearFocus) {
    Log log;  // outlives the world: OnDestroy runs at its end too
    auto w = MakeWorld();
    auto n = w->CreateNode("A");
    auto* r = n->AddComponent<Recorder>(log, "a");
    n->SetActive(false);
    w->Step(1 / 60.f);
    n->SetActive(true);
    r->enabled = false;
    w->Step(1 / 60.f);
    r->enabled = true;
    w->SetFocus(false);
    EXPECT_EQ(log, (Log{"a:Awake", "a:Blur"}));
    EXPECT_FALSE(w->HasFocus());
}

TEST(NodeLife, CurrentIsNewestLiveWorld) {
    auto a = MakeWorld();
    EXPECT_EQ(World::Current(), a.get());
    {
        auto b = MakeWorld();
        EXPECT_EQ(World::Current(), b.get());
    }
    // Once the inner world has ended, the older one that is still alive becomes current again.
    EXPECT_EQ(World::Current(), a.get());
}

// The 2 s added outside a step count towards real time alone, while the step of 0.5 s counts
// towards both: game time 0.5, real time 2 + 0.5 = 2.5.
TEST(NodeLife, RealtimeAddsWallClockToGameTime) {
    auto w = MakeWorld();
    w->AddRealtime(2.0);
    w->Step(0.5f);
    EXPECT_DOUBLE_EQ(w->time().time, 0.5);
    EXPECT_DOUBLE_EQ(w->time().realtimeSinceStartup, 2.5);
}

// ---- paths ----

class NodePaths : public ::testing::Test {
protected:
    // Builds UI/List with three children named Item and then a Footer, so the Footer is child 3.
    // Only the second Item has a Label, which tells an indexed path from one that falls back to
    // the first match.
    void SetUp() override {
        auto root = w->CreateNode("UI");
        auto list = root->CreateChild("List");
        for (int i = 0; i < 3; ++i) items.push_back(list->CreateChild("Item").get());
        items[1]->CreateChild("Label");
        list->CreateChild("Footer");
    }
    std::unique_ptr<World> w = MakeWorld();
    // Plain pointers in sibling order; the world's tree owns the nodes.
    std::vector<Node*> items;
};

TEST_F(NodePaths, FindResolvesIndexedSegments) {
    struct Case {
        const char* path;
        Node* expected;
    };
    Node* list = w->Find("UI/List");
    ASSERT_NE(list, nullptr);
    const Case cases[] = {
        {"UI/List/Item", items[0]},        {"UI/List/Item[0]", items[0]},
        {"UI/List/Item[2]", items[2]},     {"UI/List/Item[3]", nullptr},
        {"UI/List/Item[1]/Label", items[1]->Child(0)},
        {"UI/List/Item/Label", nullptr},  // the first Item has no label
        {"UI/List/Item[x]", nullptr},      {"UI/Missing", nullptr},
        {"UI/List/Footer", list->Child(3)},
    };
    for (auto& c : cases) EXPECT_EQ(w->Find(c.path), c.expected) << c.path;
}

// An index counts live siblings of the same name, and a name without twins gets none. Destroying
// the first Item renumbers the others at once, with no step between: the second turns from [1]
// into [0] and the third from [2] into [1].
TEST_F(NodePaths, PathRoundTripsAndSkipsDestroyedSiblings) {
    EXPECT_EQ(items[2]->Path(), "UI/List/Item[2]");
    EXPECT_EQ(w->Find("UI/List/Footer")->Path(), "UI/List/Footer");
    for (Node* n : items) EXPECT_EQ(w->Find(n->Path()), n);
    items[0]->Destroy();
    EXPECT_EQ(items[1]->Path(), "UI/List/Item[0]");
    EXPECT_EQ(w->Find("UI/List/Item[1]"), items[2]);
}

TEST_F(NodePaths, SiblingIndexMovesDrawingOrder) {
    items[2]->SetAsFirstSibling();
    EXPECT_EQ(items[2]->SiblingIndex(), 0);
    EXPECT_EQ(w->Find("UI/List/Item"), items[2]);
    // An index past the end is clamped: List has four children, so 99 becomes 3, behind the
    // Footer.
    items[2]->SetSiblingIndex(99);
    EXPECT_EQ(items[2]->SiblingIndex(), 3);
}

// ---- reparenting ----

TEST(NodeParent, SetParentKeepsLocalLayoutAndKeepWorldKeepsPosition) {
    auto w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node& a = Box(canvas, "A", {100, 100}, {200, 200});
    Node& b = Box(canvas, "B", {500, 900}, {300, 300});
    Node& c = Box(a, "C", {10, 20}, {50, 50});
    c.rect().localEulerAngles.z = 30;
    c.SetParent(&b);
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_EQ(std::as_const(c).rect().anchoredPosition, (Vec2{10, 20}));
    EXPECT_FLOAT_EQ(std::as_const(c).rect().localEulerAngles.z, 30);
    // The unchanged local offset now counts from B: 500 + 10 = 510 across and 900 + 20 = 920 down
    // the other axis.
    EXPECT_NEAR(c.WorldPosition().x, 510, 1e-3);
    EXPECT_NEAR(c.WorldPosition().y, 920, 1e-3);

    c.SetParentKeepWorld(&a);
    EXPECT_NEAR(c.WorldPosition().x, 510, 1e-3);
    EXPECT_NEAR(c.WorldPosition().y, 920, 1e-3);
    // Here the offset is recomputed so the place in the world stays: 510 - 100 = 410 and 920 - 100
    // = 820, relative to A.
    EXPECT_EQ(std::as_const(c).rect().anchoredPosition, (Vec2{410, 820}));
}

// Such a move would make a loop of parents, so the call leaves both links as they were.
TEST(NodeParent, RefusesToMoveUnderItsOwnDescendant) {
    auto w = MakeWorld();
    auto a = w->CreateNode("A");
    auto b = a->CreateChild("B");
    a->SetParent(b.get());
    EXPECT_EQ(a->Parent(), &w->Root());
    EXPECT_EQ(b->Parent(), a.get());
}

TEST(NodeComponents, LookupsFollowAddedAndRemovedComponentsAndFindBaseClasses) {
    auto w = MakeWorld();
    auto n = w->CreateNode("N");
    EXPECT_EQ(n->GetComponent<Text>(), nullptr);
    EXPECT_EQ(n->GetComponent<Graphic>(), nullptr);
    Text* text = n->AddComponent<Text>();
    EXPECT_EQ(n->GetComponent<Text>(), text) << "an answer kept from before the component came";
    EXPECT_EQ(n->GetComponent<Graphic>(), text);
    EXPECT_EQ(n->GetComponent<Image>(), nullptr);
    // A mask of several kinds matches when the node has at least one of them; here the Text is
    // enough without an Image.
    EXPECT_TRUE(n->HasKind(Component::kText | Component::kImage));
    EXPECT_FALSE(n->HasKind(Component::kImage | Component::kBehaviour));
    Image* image = n->AddComponent<Image>();
    EXPECT_EQ(n->GetComponent<Graphic>(), text) << "the first one in component order";
    n->DestroyComponent(text);
    EXPECT_EQ(n->GetComponent<Text>(), text) << "removed at the end of the frame";
    // The end of this step carries out the removal, after which the base class lookup moves on to
    // the Image. The old text pointer must not be dereferenced from here on.
    w->Step(1 / 60.f);
    EXPECT_EQ(n->GetComponent<Text>(), nullptr);
    EXPECT_EQ(n->GetComponent<Graphic>(), image);
    EXPECT_FALSE(n->HasKind(Component::kText));
    EXPECT_TRUE(n->HasKind(Component::kImage));
}
