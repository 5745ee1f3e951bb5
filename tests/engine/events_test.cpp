// Pointer raycasts and dispatch: what is hit, who gets the event, drags and clicks.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core_scene.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

#include <SDL.h>

using namespace engine;
using namespace coretest;

namespace {

// Takes the pointer events named by `bits` and logs them with its tag.
class Probe : public Component {
public:
    // The log is held by reference, so probes on different nodes append to one list and the order
    // of events between nodes can be compared.
    Probe(std::vector<std::string>& log, std::string tag, unsigned bits) : log_(log), tag_(std::move(tag)), bits_(bits) {}
    // This mask decides what the probe receives. Each handler below is overridden whatever the
    // mask says, so an event whose bit is left out must be kept away by the dispatch and not by
    // the probe.
    unsigned PointerHandlers() const override { return bits_; }
    bool OnPointerDown(PointerEvent&) override { return Log("down"); }
    bool OnPointerUp(PointerEvent&) override { return Log("up"); }
    bool OnPointerClick(PointerEvent&) override { return Log("click"); }
    bool OnBeginDrag(PointerEvent&) override { return Log("begin"); }
    bool OnDrag(PointerEvent&) override { return Log("drag"); }
    bool OnEndDrag(PointerEvent&) override { return Log("end"); }
    // The dragged node is stored before logging because Log may throw, and the test reads the
    // pointer after the gesture.
    bool OnDrop(PointerEvent& e) override {
        dropDragger = e.pointerDrag;
        return Log("drop");
    }
    bool OnScroll(PointerEvent&) override { return Log("scroll"); }
    Node* dropDragger = nullptr;
    bool throws = false;

private:
    // A run of drags from one probe is logged once, so the expected lists do not depend on how
    // many move steps a gesture has. Only the last entry is compared: a drag that follows another
    // entry is logged again. The entry is added before the throw, so a failing handler still shows
    // up in the log. A collapsed drag returns early and does not throw.
    bool Log(const char* what) {
        if (!log_.empty() && log_.back() == tag_ + ":drag" && std::string(what) == "drag") return true;
        log_.push_back(tag_ + ":" + what);
        if (throws) throw std::runtime_error("handler failed");
        return true;
    }
    std::vector<std::string>& log_;
    std::string tag_;
    unsigned bits_;
};

// Every bit is set, so a node with this mask would log any event that strays to it.
constexpr unsigned kAll = ~0u;

}  // namespace

class Raycasts : public ::testing::Test {
protected:
    // Members are built in the order written: the canvas needs the world, and the full-size
    // backdrop needs the canvas. Screen and canvas are both 1080 x 1920, so the scale is 1. The
    // backdrop gives a ray that misses everything else a definite answer, "Canvas/Back", instead
    // of null.
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node& back = Box(canvas, "Back", {0, 0}, {1080, 1920});
};

TEST_F(Raycasts, TopmostFirstThroughGroupsIgnoredImagesAndMasks) {
    // Creation order matters here, since later siblings lie on top. Front is covered by Ghost on
    // the same rect, and both are covered by Overlay, which spans the whole canvas.
    Node& front = Box(canvas, "Front", {100, 100}, {200, 200});
    Node& ghost = Box(canvas, "Ghost", {100, 100}, {200, 200});
    ghost.GetComponent<Image>()->raycastTarget = false;
    Node& overlay = Box(canvas, "Overlay", {0, 0}, {1080, 1920});
    overlay.AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Node& masked = Box(canvas, "Mask", {500, 500}, {100, 100});
    masked.AddComponent<RectMask>();
    // The mask's own image is switched off for rays, so a hit inside the mask can only come from
    // Spill.
    masked.GetComponent<Image>()->raycastTarget = false;
    Box(masked, "Spill", {-50, 0}, {200, 100});  // sticks out left and right of its mask
    Node& gone = Box(canvas, "Gone", {900, 900}, {100, 100});
    // No step or layout runs between this call and the raycasts, so the node has to drop out of
    // them immediately.
    gone.Destroy();
    Node& sleeping = Box(canvas, "Off", {900, 900}, {100, 100});
    sleeping.SetActive(false);

    struct Case {
        Vec2 canvasPoint;
        const char* expected;
    };
    // Spill covers canvas x 450 to 650 and its mask x 500 to 600. At x 520 the point is inside
    // both, while at x 460 it is inside Spill alone and falls through to Back.
    const Case cases[] = {
        {{150, 150}, "Canvas/Front"},      // ghost and overlay above it do not catch rays
        {{50, 50}, "Canvas/Back"},
        {{520, 550}, "Canvas/Mask/Spill"},  // inside the mask
        {{460, 550}, "Canvas/Back"},       // spill outside the mask is clipped
        {{950, 950}, "Canvas/Back"},       // destroyed and inactive nodes are skipped at once
    };
    for (auto& c : cases) {
        Node* hit = w->events().RaycastTop(Screen(*w, c.canvasPoint));
        ASSERT_NE(hit, nullptr) << c.expected;
        EXPECT_EQ(hit->Path(), c.expected);
    }
    // The full list is ordered from top to bottom and leaves out Ghost and Overlay altogether, so
    // two entries remain at a point where four rects overlap.
    auto all = w->events().RaycastAll(Screen(*w, {150, 150}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &front);
    EXPECT_EQ(all[1], &back);
    // Turning the flag back on makes Overlay the top hit, which shows that only the group setting
    // kept it out of the earlier results.
    overlay.GetComponent<CanvasGroup>()->blocksRaycasts = true;
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {150, 150})), &overlay);
}

TEST_F(Raycasts, RotatedRectIsHitInsideItsOwnShape) {
    auto bar = canvas.CreateChild("Bar");
    bar->AddComponent<Image>();
    bar->rect().sizeDelta = {400, 20};
    bar->rect().localEulerAngles.z = 90;  // now a tall thin bar at the centre
    w->LayoutNow();
    // The turned bar covers about x 530 to 550 and y 760 to 1160. This point is inside it, but
    // would miss the unturned bar, which only spans y 950 to 970.
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {540, 1100})), bar.get());
    // The reverse check: x 700 lies within the unturned bar's 340 to 740 but outside the turned
    // shape.
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {700, 960})), &back);
}

TEST_F(Raycasts, ATextLinkIsHitAndARectScaledToNothingNever) {
    // Links are texts that take presses ("Privacy Policy"); a window tweened in from scale 0
    // must not catch the whole screen on its first frame.
    auto link = canvas.CreateChild("Link");
    link->rect().anchorMin = link->rect().anchorMax = link->rect().pivot = {0, 0};
    link->rect().anchoredPosition = {100, 100};
    link->rect().sizeDelta = {200, 50};
    link->AddComponent<Text>()->raycastTarget = true;
    // The popup is created last and covers the link, so at full scale it would win each of the
    // raycasts below.
    Node& popup = Box(canvas, "Popup", {0, 0}, {1080, 1920});
    popup.rect().localScale = {0, 0, 1};
    w->LayoutNow();
    // The link spans x 100 to 300 and y 100 to 150. The first point is inside it, and the second,
    // at y 200, is just above.
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {150, 120})), link.get());
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {150, 200})), &back);
    // Canvas (0, 0) is the popup's pivot, the one point its rect shrinks to at scale 0. Even there
    // it must not count as hit.
    EXPECT_EQ(w->events().RaycastTop(Screen(*w, {0, 0})), &back);
}

class Dispatch : public Raycasts {
protected:
    // One log is shared by all probes of a test, so a single comparison checks both who got an
    // event and in what order.
    std::vector<std::string> log;
};

TEST_F(Dispatch, PressOnLabelBubblesToTheHandlingAncestor) {
    Node& button = Box(canvas, "Button", {100, 100}, {300, 100});
    button.AddComponent<Probe>(log, "button", Component::kDown | Component::kUp | Component::kClick);
    Node& label = Box(button, "Label", {10, 10}, {100, 50});
    label.AddComponent<Probe>(log, "label", Component::kScroll);  // has a handler, not these
    // Back is a sibling of the button, not an ancestor. It takes every event, so a press wrongly
    // passed down to what lies below would appear in the log.
    back.AddComponent<Probe>(log, "back", kAll);
    // The label spans 110 to 210 by 110 to 160, so it is what the ray hits. Its probe lacks the
    // press bits, and the search goes on to its parent.
    Tap(*w, Screen(*w, {130, 130}));
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

TEST_F(Dispatch, DragStartsPastThresholdAndSuppressesClick) {
    Node& item = Box(back, "Item", {100, 100}, {300, 300});
    item.AddComponent<Probe>(log, "item", Component::kDown | Component::kUp | Component::kClick);
    // The child takes presses and its parent takes drags, as with an item in a list, so one
    // gesture has two receivers.
    back.AddComponent<Probe>(log, "list", Component::kBeginDrag | Component::kDrag | Component::kEndDrag);
    Vec2 p = Screen(*w, {200, 200});
    // Three moves of 3 pixels each add up to 9, which still counts as a click and sends nothing to
    // the list.
    Drag(*w, p, p + Vec2{0, 9}, 3);  // under the threshold: still a click
    EXPECT_EQ(log, (std::vector<std::string>{"item:down", "item:up", "item:click"}));
    log.clear();
    // Four moves of 10 pixels pass the threshold. The pointer ends at canvas y 160, still inside
    // the item, so the click is missing because of the drag and not because the release left the
    // item. The item still gets its up, ahead of the list's end.
    Drag(*w, p, p + Vec2{0, 40}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"item:down", "list:begin", "list:drag", "item:up", "list:end"}));
}

// Where the drag handler was told the pointer went.
class DragTrail : public Component {
public:
    unsigned PointerHandlers() const override { return kBeginDrag | kDrag | kEndDrag; }
    bool OnBeginDrag(PointerEvent&) override { return true; }
    // push_back returns nothing, so the comma expression supplies the true that reports the event
    // as handled.
    bool OnDrag(PointerEvent& e) override { return trail.push_back(e.position), true; }
    bool OnEndDrag(PointerEvent&) override { return true; }
    std::vector<Vec2> trail;
};

TEST_F(Dispatch, AReleaseAwayFromTheLastMoveIsTheDragsLastStep) {
    auto* drag = back.AddComponent<DragTrail>();
    const Vec2 p = Screen(*w, {200, 200});
    Push(*w, InputEvent::Kind::PointerDown, p);
    Push(*w, InputEvent::Kind::PointerMove, p + Vec2{0, 40});
    Push(*w, InputEvent::Kind::PointerUp, p + Vec2{0, 120});  // a flick: no move event at the end
    // All three events are queued before this one step, so the move and the release are handled in
    // the same frame.
    w->Step(1 / 60.f);
    // The release has to produce one more OnDrag at its own position before the drag ends. Without
    // it the trail would stop at 40 and lose the last 80 pixels of the flick.
    EXPECT_EQ(drag->trail, (std::vector<Vec2>{p + Vec2{0, 40}, p + Vec2{0, 120}}));
}

TEST_F(Dispatch, DropGoesToTheHandlerUnderTheReleaseAndHandlersMayThrow) {
    Node& dragged = Box(canvas, "Dragged", {100, 100}, {100, 100});
    auto* src = dragged.AddComponent<Probe>(log, "src", Component::kBeginDrag | Component::kDrag | Component::kEndDrag);
    Node& slot = Box(canvas, "Slot", {600, 600}, {200, 200});
    auto* dst = slot.AddComponent<Probe>(log, "slot", Component::kDrop);
    src->throws = true;  // a failing handler must not stop the gesture
    // The release at (700, 700) is inside the slot, which spans 600 to 800 both ways and is not
    // related to the dragged node.
    Drag(*w, Screen(*w, {150, 150}), Screen(*w, {700, 700}));
    // The source throws from begin, from its first drag and from end, yet each later event still
    // arrives. The drop is delivered before the end of the drag.
    EXPECT_EQ(log, (std::vector<std::string>{"src:begin", "src:drag", "slot:drop", "src:end"}));
    EXPECT_EQ(dst->dropDragger, &dragged);
}

TEST_F(Dispatch, WheelReachesScrollHandler) {
    back.AddComponent<Probe>(log, "list", Component::kScroll);
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    // Only Back lies at this point, and no press comes first: the wheel event finds its handler
    // from its position alone.
    e.position = Screen(*w, {10, 10});
    e.wheel = {0, 1};
    w->PushInput(e);
    w->Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"list:scroll"}));
}

// Keys a focused component would take; a press logged by the probe's own handler.
class KeyProbe : public Component {
public:
    explicit KeyProbe(std::vector<std::string>& log) : log_(log) {}
    // Returning true claims the key, as a text field being edited would.
    bool OnKey(const std::string& name) override {
        log_.push_back("field:" + name);
        return true;
    }

private:
    std::vector<std::string>& log_;
};

TEST_F(Dispatch, WatchersHearEveryPressBeforeItsHandlerAndOnlyTheKeysNoFieldHas) {
    Node& button = Box(canvas, "Button", {100, 100}, {300, 100});
    button.AddComponent<Probe>(log, "button", Component::kDown | Component::kUp | Component::kClick);
    // The first callback runs for presses and the second for keys. The returned id is the handle
    // for removing both later.
    const int id = w->events().AddWatcher({[&] { log.push_back("watch:press"); },
                                           [&](const std::string& key) { log.push_back("watch:" + key); }});
    Tap(*w, Screen(*w, {130, 130}));
    EXPECT_EQ(log, (std::vector<std::string>{"watch:press", "button:down", "button:up", "button:click"}));

    log.clear();
    // The braces fill kind, position, wheel and text in that order. Nothing has the focus yet, so
    // the watcher hears this key.
    w->PushInput({InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    w->Step(1.f / 60);
    auto* field = canvas.AddComponent<KeyProbe>(log);
    w->events().SetFocus(field);
    // The same key now goes to the focused component, so the watcher adds no second entry.
    w->PushInput({InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    w->Step(1.f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"watch:ctrl+z", "field:ctrl+z"})) << "the focused field keeps its keys";

    log.clear();
    w->events().SetFocus(nullptr);
    w->events().RemoveWatcher(id);
    // The focus is cleared and the watcher removed, so neither can record this key. It is queued
    // without its own step and handled in the step that Tap runs.
    w->PushInput({InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    Tap(*w, Screen(*w, {130, 130}));
    EXPECT_EQ(log, (std::vector<std::string>{"button:down", "button:up", "button:click"}));
}

TEST_F(Dispatch, AKeyNameNobodyKnowsIsSaid) {
    // The capture has to exist before the key is sent, because the message is logged while the key
    // is being handled.
    LogCapture capture;
    Key(*w, InputEvent::Kind::Key, "ctrl+nosuchkey");
    EXPECT_TRUE(capture.Contains("unknown key 'ctrl+nosuchkey'"));
}

// An image with an alpha threshold takes presses only on its visible pixels; the rest of its
// rect lets them through to what lies below. Without a threshold the whole rect hits.
// Records where a press landed, in canvas units, and at what scale.
class WhereProbe : public Component {
public:
    unsigned PointerHandlers() const override { return kDown | kClick; }
    // The position is copied at the press, so the test can check it against a value worked out by
    // hand after the tap is over.
    bool OnPointerDown(PointerEvent& e) override {
        at = e.worldPosition;
        scale = e.canvasScale;
        return true;
    }
    bool OnPointerClick(PointerEvent&) override { return ++clicks, true; }
    Vec2 at;
    float scale = 0;
    int clicks = 0;
};

// Phones and windows rarely have the canvas's own size: taps go where the scaled picture is.
TEST(ScaledCanvas, TapsLandOnTheBoxWhereTheScreenShowsIt) {
    struct Case {
        const char* name;
        Vec2 screen;
        float match;
        Vec2 tap;  // screen pixels, worked out by hand from the scale
        bool hits;
    };
    // The box sits at canvas (100, 100), 200 x 200: on screen x from 100s to 300s, y from
    // H - 300s to H - 100s.
    const Case cases[] = {
        {"HalfSizeInsideTopRight", {540, 960}, 0, {140, 820}, true},
        {"HalfSizePastTheRightEdge", {540, 960}, 0, {160, 860}, false},
        {"HalfSizeBelowTheBox", {540, 960}, 0, {100, 915}, false},
        {"DoubleSizeInsideTopRight", {2160, 3840}, 0, {590, 3250}, true},
        {"DoubleSizeLeftOfTheBox", {2160, 3840}, 0, {190, 3400}, false},
        {"WideScreenMatchingHeight", {1080, 1440}, 1, {220, 1360}, true},  // scale 0.75
        {"WideScreenPastTheRightEdge", {1080, 1440}, 1, {230, 1300}, false},
    };
    // At half size the box covers screen x 50 to 150 and y 810 to 910; at double size x 200 to 600
    // and y 3240 to 3640. At 1080 x 1440 with match 1 the scale is 1440 / 1920 = 0.75, giving x 75
    // to 225 and y 1215 to 1365. Matching the width there would give scale 1 and swap the results
    // of both wide cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWorld(c.screen);
        Node& canvas = AddCanvas(*w, c.match);
        Node& box = Box(canvas, "Box", {100, 100}, {200, 200});
        auto* probe = box.AddComponent<WhereProbe>();
        EXPECT_EQ(w->events().RaycastTop(c.tap) == &box, c.hits);
        Tap(*w, c.tap);
        EXPECT_EQ(probe->clicks, c.hits ? 1 : 0);
        // A miss never reaches the probe, so its position and scale still hold their defaults and
        // there is nothing to compare.
        if (!c.hits) continue;
        // Only the height-matched cases have a screen 1080 wide. The others scale by width, for
        // example 540 / 1080 = 0.5.
        const float s = c.screen.x == 1080 ? 0.75f : c.screen.x / 1080;
        EXPECT_FLOAT_EQ(probe->scale, s);
        EXPECT_NEAR(probe->at.x, c.tap.x / s, 1e-3f);
        // Screen y runs down and canvas y runs up, hence the subtraction. For the tap at (140,
        // 820) on the half-size screen, x is 140 / 0.5 = 280 and y is (960 - 820) / 0.5 = 280.
        EXPECT_NEAR(probe->at.y, (c.screen.y - c.tap.y) / s, 1e-3f);
    }
}

TEST(AlphaHits, TransparentPixelsLetPressesThrough) {
    auto w = coretest::MakeWorld();
    Node& canvas = coretest::AddCanvas(*w);
    Node& below = coretest::Box(canvas, "Below", {100, 100}, {200, 200});
    Node& picture = coretest::Box(canvas, "Picture", {100, 100}, {200, 200});
    // 2 x 2: the top-left pixel is see-through, the others opaque.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int i = 0; i < 4; ++i) {
        // Rows are found through the pitch, since a surface may pad its rows beyond width times
        // four bytes.
        Uint8* p = px + (i / 2) * s->pitch + (i % 2) * 4;
        p[0] = p[1] = p[2] = 200;
        // RGBA32 names the byte order in memory, so byte 3 is alpha on any platform. Index 0 is
        // the first pixel of the top row.
        p[3] = i == 0 ? 0 : 255;
    }
    auto* img = picture.GetComponent<Image>();
    img->sprite = std::make_shared<Sprite>("corner", s);
    img->alphaHitThreshold = 0.1f;
    w->LayoutNow();
    // Each pixel covers 100 x 100 units of the box. Canvas (150, 250) falls in the top-left one
    // and (250, 150) in the bottom-right one. A lookup that forgot to flip y would read an opaque
    // pixel for the first point and fail the test.
    Vec2 topLeft = coretest::Screen(*w, {150, 250}), bottomRight = coretest::Screen(*w, {250, 150});
    EXPECT_EQ(w->events().RaycastTop(topLeft), &below);
    EXPECT_EQ(w->events().RaycastTop(bottomRight), &picture);
    // With the threshold at 0 the pixels no longer matter, and the same see-through point hits the
    // picture.
    img->alphaHitThreshold = 0;
    EXPECT_EQ(w->events().RaycastTop(topLeft), &picture);
}

// A cropped picture hits where its stored part sits in the frame, and a covering picture
// where the part of the frame it shows sits: a 4 x 2 frame whose opaque half is the right one
// (stored cropped), over a square rect.
TEST(AlphaHits, CroppedAndCoveringPicturesHitWhereTheirPixelsShow) {
    auto w = coretest::MakeWorld();
    Node& canvas = coretest::AddCanvas(*w);
    Node& node = coretest::Box(canvas, "Picture", {100, 100}, {200, 200});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 200, 200, 255));
    auto sprite = std::make_shared<Sprite>("half", s);
    // The frame is 4 x 2 and the stored 2 x 2 piece starts at x 2, y 0, so the left half of the
    // frame has no pixels at all.
    ASSERT_TRUE(sprite->SetFrame(4, 2, 2, 0));
    auto* img = node.GetComponent<Image>();
    img->sprite = sprite;
    img->alphaHitThreshold = 0.1f;
    struct Case {
        const char* name;
        bool cover;
        float pivotX;
        bool leftHits, rightHits;
    };
    // Stretched, the probes at 0.2 and 0.8 of the width fall at frame x 0.8 (empty) and 3.2
    // (stored). Covering a square, only 2 of the 4 frame columns show, and the pivot picks which:
    // 0 to 2, 2 to 4, or 1 to 3 when centred. In the centred case the probes fall at 1.4 (empty)
    // and 2.6 (stored).
    const Case cases[] = {
        {"stretched: only the stored right half", false, 0.5f, false, true},
        {"cover kept at the left: the empty half", true, 0.f, false, false},
        {"cover kept at the right: the stored half", true, 1.f, true, true},
        {"cover centred: the middle of the frame", true, 0.5f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img->cover = c.cover;
        node.rect().pivot = {c.pivotX, 0.5f};
        w->LayoutNow();
        // Changing the pivot moves the local rect's origin, so the probe points are taken from the
        // rect afresh in each case.
        Rect l = node.LocalRect();
        EXPECT_EQ(img->HitsPicture({l.x + l.w * 0.2f, l.y + l.h * 0.5f}), c.leftHits);
        EXPECT_EQ(img->HitsPicture({l.x + l.w * 0.8f, l.y + l.h * 0.5f}), c.rightHits);
    }
}

// ---- hover: a resting mouse over an interactable button; touches never hover ----

namespace {
// The members depend on each other in the order written. The point to hover is the middle of the
// button, and the other one lies over the backdrop alone.
struct HoverScene {
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    Node& back = Box(canvas, "Back", {0, 0}, {1080, 1920});
    Node& button = Box(canvas, "Button", {100, 100}, {300, 120});
    Button* b = button.AddComponent<Button>();
    Vec2 over = Screen(*w, {250, 160});
    Vec2 away = Screen(*w, {800, 1500});
    void Move(Vec2 p) {
        Push(*w, InputEvent::Kind::PointerMove, p);
        w->Step(1 / 60.f);
    }
};
}  // namespace

TEST(Hover, OnlyAMouseRestingOverAnInteractableUncoveredButtonHoversIt) {
    struct Case {
        const char* name;
        std::function<void(HoverScene&)> act;
        bool hovered;
    };
    // Each action works on a fresh scene, and the hover is read straight after it.
    const Case cases[] = {
        {"a tap without a mouse move", [](HoverScene& s) { Tap(*s.w, s.over); }, false},
        {"the mouse over it", [](HoverScene& s) { s.Move(s.over); }, true},
        {"the mouse elsewhere", [](HoverScene& s) { s.Move(s.away); }, false},
        {"over it, then held down", [](HoverScene& s) {
             s.Move(s.over);
             Push(*s.w, InputEvent::Kind::PointerDown, s.over);
             s.w->Step(1 / 60.f);
         }, false},
        {"over it, pressed and released", [](HoverScene& s) {
             s.Move(s.over);
             Tap(*s.w, s.over);
         }, true},
        {"a mouse tap elsewhere takes it away", [](HoverScene& s) {
             s.Move(s.over);
             Tap(*s.w, s.away);
         }, false},
        {"the mouse left the window", [](HoverScene& s) {
             s.Move(s.over);
             Push(*s.w, InputEvent::Kind::PointerLeave, {});
             s.w->Step(1 / 60.f);
         }, false},
        {"not interactable", [](HoverScene& s) {
             s.b->interactable = false;
             s.Move(s.over);
         }, false},
        {"its group forbids interaction", [](HoverScene& s) {
             s.button.AddComponent<CanvasGroup>()->interactable = false;
             s.Move(s.over);
         }, false},
        {"a picture covers it", [](HoverScene& s) {
             Box(s.canvas, "Cover", {0, 0}, {1080, 1920});
             s.Move(s.over);
         }, false},
        {"it went away under a still mouse", [](HoverScene& s) {
             s.Move(s.over);
             s.button.SetActive(false);
         }, false},
        {"a label on it, hit first, hovers the button", [](HoverScene& s) {
             Box(s.button, "Label", {10, 10}, {200, 80});
             s.Move(s.over);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverScene s;
        c.act(s);
        EXPECT_EQ(s.w->events().Hovered(), c.hovered ? s.b : nullptr);
        // The graphic reported is the button's own image, even when the ray landed on the label.
        EXPECT_EQ(s.w->events().HoveredGraphic(), c.hovered ? s.button.GetComponent<Image>() : nullptr);
    }
}
