// Button, Slider, ScrollRect and InputField driven through real pointer and key input.
#include <gtest/gtest.h>

#include "core_scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace coretest;

// Builds a small UI in a fresh world for each fixture test, feeds it taps, drags, wheel turns and
// keys, then compares the resulting values, rects and callbacks. Scrolling and Typing extend this
// base in their SetUp with a list and a focused text field, so their tests start from a known
// state. Positions are written in canvas units and go through Screen to become pointer positions.
// The UTF-8 test at the end needs no world and checks the string helpers directly.
class Controls : public ::testing::Test {
protected:
    // Must stay declared before canvas: members are initialised in declaration order, and canvas
    // is built from *w.
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
};

// Clicks are counted through a listener, so a blocked tap shows as a count that stays at 2.
TEST_F(Controls, ButtonClicksOnlyWhenInteractableAndTintsWhileHeld) {
    Node& node = Box(canvas, "Button", {100, 100}, {200, 100});
    auto* b = node.AddComponent<Button>();
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    Vec2 p = Screen(*w, {150, 150});
    Tap(*w, p);
    EXPECT_EQ(clicks, 1);

    // Press and release go in on separate frames so that the held tint can be read between them;
    // together they still make one click.
    Push(*w, InputEvent::Kind::PointerDown, p);
    w->Step(1 / 60.f);
    EXPECT_LT(node.GetComponent<Image>()->color.r, 1.f);
    Push(*w, InputEvent::Kind::PointerUp, p);
    w->Step(1 / 60.f);
    EXPECT_EQ(node.GetComponent<Image>()->color, Color::White());
    EXPECT_EQ(clicks, 2);

    b->interactable = false;
    Tap(*w, p);
    // Switched back on before the group is turned off, so the next tap can only be stopped by the
    // CanvasGroup on the button's ancestor.
    b->interactable = true;
    auto* group = canvas.AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(*w, p);
    EXPECT_EQ(clicks, 2);
    // With button and group both usable again, the last tap goes uncounted only because the
    // listener is gone.
    group->interactable = true;
    b->RemoveAllListeners();
    Tap(*w, p);
    EXPECT_EQ(clicks, 2);
}

// The value is the pointer's place along the handle's parent area, not along the whole slider. It
// is then written into the anchors of the fill and the handle.
TEST_F(Controls, SliderFollowsPointerAlongItsAreaAndDrivesFillAndHandle) {
    Node& slider = Box(canvas, "Slider", {100, 100}, {400, 40});
    auto fill = slider.CreateChild("Fill");
    auto area = slider.CreateChild("HandleArea");
    area->rect().anchorMin = {0, 0};
    area->rect().anchorMax = {1, 1};
    area->rect().sizeDelta = {-40, 0};  // the handle travels 20 units short of each end
    auto handle = area->CreateChild("Handle");
    auto* s = slider.AddComponent<Slider>();
    s->fillRect = NodeRef(fill.get());
    s->handleRect = NodeRef(handle.get());
    std::vector<float> seen;
    s->AddListener([&](float v) { seen.push_back(v); });
    w->LayoutNow();

    Tap(*w, Screen(*w, {100 + 20 + 270, 120}));  // 3/4 of the 360-unit area
    EXPECT_NEAR(s->Value(), 0.75f, 1e-4);
    // Starts at 270 of 360 units, where the value is 0.75, and ends 120 units left of the area's
    // start at 120, so the result has to be clamped to 0.
    Drag(*w, Screen(*w, {390, 120}), Screen(*w, {0, 120}));  // past the left end
    EXPECT_FLOAT_EQ(s->Value(), 0);
    EXPECT_FLOAT_EQ(std::as_const(*fill).rect().anchorMax.x, 0);
    // Moves the handle but must not reach the listener: the last value in seen is still the 0 from
    // the drag, not 0.4.
    s->SetValueWithoutNotify(0.4f);
    EXPECT_FLOAT_EQ(std::as_const(*handle).rect().anchorMin.x, 0.4f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.front(), 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(seen.back(), 0);
}

// A 600-unit view over 1500 units of content, which leaves 900 units to scroll. The only row with
// a button is the top one, so a click also tells that the list is back at its top.
class Scrolling : public Controls {
protected:
    void SetUp() override {
        Node& view = Box(canvas, "View", {100, 100}, {400, 600});
        view.AddComponent<RectMask>();
        content = view.CreateChild("Content").get();
        auto& r = content->rect();
        // Anchors and pivot sit at the top left corner, so anchoredPosition.y is the distance
        // scrolled: 0 at the top, growing as the content moves up.
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.sizeDelta = {400, 1500};
        Node& item = Box(*content, "Item", {0, 1400}, {400, 100});  // the top row
        item.AddComponent<Button>()->AddListener([this] { ++clicks; });
        scroll = view.AddComponent<ScrollRect>();
        scroll->content = NodeRef(content);
        // One frame runs before the test body, so the list is laid out with its references set
        // when the first input comes.
        w->Step(1 / 60.f);
    }
    float ContentY() const { return std::as_const(*content).rect().anchoredPosition.y; }
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

// The first drag starts on the button's row, at 650 within 600 to 700, and must scroll without
// counting as a click. Later drags move 580 each: 300 to 880, then held at 900, back to 320, then
// held at 0. The closing tap finds the row in its first place again.
TEST_F(Scrolling, DragOverAnItemScrollsClampedAndDoesNotClick) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);  // top shown
    Drag(*w, Screen(*w, {300, 650}), Screen(*w, {300, 950}));   // drag up 300
    EXPECT_NEAR(ContentY(), 300, 1e-3);
    EXPECT_EQ(clicks, 0);
    Drag(*w, Screen(*w, {300, 110}), Screen(*w, {300, 690}));
    EXPECT_NEAR(ContentY(), 880, 1e-3);
    Drag(*w, Screen(*w, {300, 110}), Screen(*w, {300, 690}));  // far past the bottom
    EXPECT_NEAR(ContentY(), 900, 1e-3);                         // 1500 - 600
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4);
    Drag(*w, Screen(*w, {300, 690}), Screen(*w, {300, 110}));
    EXPECT_NEAR(ContentY(), 320, 1e-3);
    Drag(*w, Screen(*w, {300, 690}), Screen(*w, {300, 110}));  // and past the top
    EXPECT_NEAR(ContentY(), 0, 1e-3);
    Tap(*w, Screen(*w, {300, 650}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Scrolling, ASlantedDragMovesTheListOnlyUpAndDownAndListenersHearOnlyMoves) {
    std::vector<float> heard;
    scroll->AddListener([&](Vec2 p) { heard.push_back(p.y); });
    // Kept to be compared exactly, without a tolerance, since the sideways part of the drag should
    // not touch x at all.
    const float x = std::as_const(*content).rect().anchoredPosition.x;
    Drag(*w, Screen(*w, {300, 650}), Screen(*w, {150, 950}), 6);  // up 300, left 150
    EXPECT_NEAR(ContentY(), 300, 1e-3);
    EXPECT_EQ(std::as_const(*content).rect().anchoredPosition.x, x) << "a list that scrolls up and down never drifts sideways";
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back(), scroll->VerticalNormalizedPosition());
    // Idle frames after the drag must add nothing to this count, so a listener is not called
    // merely because a frame passed.
    const size_t told = heard.size();
    for (int i = 0; i < 5; ++i) w->Step(1 / 60.f);
    EXPECT_EQ(heard.size(), told) << "a list at rest is not news";
}

TEST_F(Scrolling, AListDraggedBeforeStillSpringsBackWhenItShrinks) {
    Drag(*w, Screen(*w, {300, 110}), Screen(*w, {300, 690}));  // down to 580
    ASSERT_NEAR(ContentY(), 580, 1e-3);
    // The offset of 580 is now beyond the new limit of 700 - 600 = 100. No input follows, so the
    // step alone has to bring the list back, even after an earlier drag.
    content->rect().sizeDelta.y = 700;  // items taken away: only 100 left to scroll
    w->Step(1 / 60.f);
    EXPECT_NEAR(ContentY(), 100, 1e-3);
}

// Position 1 is the top and 0 the bottom, so the offset is (1 - position) * 900 and 0.5 gives 450.
// Wheel steps are subtracted from that offset and the result is held between 0 and 900.
TEST_F(Scrolling, WheelAndNormalizedPositionStayInBounds) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentY(), 450, 1e-3);
    InputEvent e;
    e.kind = InputEvent::Kind::Wheel;
    e.position = Screen(*w, {300, 400});
    e.wheel = {0, 1};  // away from the user: towards the top
    w->PushInput(e);
    w->Step(1 / 60.f);
    EXPECT_NEAR(ContentY(), 450 - scroll->scrollSensitivity, 1e-3);
    // Far more than the distance left, to show that one big wheel event stops at the bottom.
    e.wheel = {0, -100};
    w->PushInput(e);
    w->Step(1 / 60.f);
    EXPECT_NEAR(ContentY(), 900, 1e-3);
    content->rect().sizeDelta.y = 700;  // the list shrank: the next frame pulls it back
    w->Step(1 / 60.f);
    EXPECT_NEAR(ContentY(), 100, 1e-3);
}

// Begins with the field empty and focused by a tap inside it, and records both callbacks in order
// so tests can compare whole histories.
class Typing : public Controls {
protected:
    void SetUp() override {
        Node& node = Box(canvas, "Field", {100, 100}, {600, 80});
        field = node.AddComponent<InputField>();
        auto label = node.CreateChild("Text");
        field->textComponent = Ref<Text>(label->AddComponent<Text>());
        placeholder = node.CreateChild("Placeholder").get();
        field->placeholder = NodeRef(placeholder);
        field->onValueChanged.push_back([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.push_back([this](const std::string& s) { ended.push_back(s); });
        // Brings the label and placeholder in line with the empty text before anything is typed.
        field->UpdateVisuals();
        Tap(*w, Screen(*w, {200, 140}));
    }
    InputField* field = nullptr;
    Node* placeholder = nullptr;
    std::vector<std::string> changes, ended;
};

// Each CJK character takes three bytes in UTF-8, so one Backspace takes "a你好" from seven bytes to
// four. The five key events give only four changes, because the last Backspace finds the text
// empty.
TEST_F(Typing, BackspaceRemovesWholeCodePointsAndPlaceholderFollows) {
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(placeholder->ActiveSelf());
    Key(*w, InputEvent::Kind::Text, "a你好");
    EXPECT_FALSE(placeholder->ActiveSelf());
    Key(*w, InputEvent::Kind::Key, "Backspace");
    EXPECT_EQ(field->GetText(), "a你");
    EXPECT_EQ(field->textComponent->text, "a你");
    Key(*w, InputEvent::Kind::Key, "Backspace");
    Key(*w, InputEvent::Kind::Key, "Backspace");
    Key(*w, InputEvent::Kind::Key, "Backspace");  // empty: nothing to remove, no change
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(placeholder->ActiveSelf());
    EXPECT_EQ(changes, (std::vector<std::string>{"a你好", "a你", "a", ""}));
}

TEST_F(Typing, LimitCountsCharactersAndEditEndsOnReturnOrPressElsewhere) {
    field->characterLimit = 3;
    Key(*w, InputEvent::Kind::Text, "ab");
    // One place is left of three, so the input is cut to its first character rather than refused
    // whole. The limit counts characters: "ab你" is three of them but five bytes.
    Key(*w, InputEvent::Kind::Text, "你好");
    EXPECT_EQ(field->GetText(), "ab你");
    Key(*w, InputEvent::Kind::Text, "x");  // full: nothing more goes in
    EXPECT_EQ(field->GetText(), "ab你");
    Key(*w, InputEvent::Kind::Key, "Return");
    EXPECT_FALSE(field->IsFocused());
    Key(*w, InputEvent::Kind::Text, "x");  // not focused: ignored
    EXPECT_EQ(field->GetText(), "ab你");
    // Focuses the field again so that a press outside can end a second edit. That end is reported
    // too, though the text did not change in between, hence the two equal entries in ended.
    Tap(*w, Screen(*w, {200, 140}));
    Tap(*w, Screen(*w, {900, 1500}));  // press elsewhere
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"ab你", "ab你"}));
}

TEST_F(Typing, ALockedFieldTakesNoFocusAndCodeThatChangesTheTextIsHeard) {
    // Ends the focus that SetUp gave; otherwise the field would already be focused when the taps
    // below are checked.
    Key(*w, InputEvent::Kind::Key, "Return");
    field->interactable = false;
    Tap(*w, Screen(*w, {200, 140}));
    EXPECT_FALSE(field->IsFocused()) << "a field that may not be edited";
    // Restored so that the group alone is what refuses the next tap.
    field->interactable = true;
    auto* group = field->GetNode().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(*w, Screen(*w, {200, 140}));
    EXPECT_FALSE(field->IsFocused()) << "a field in a window that may not be used";

    changes.clear();
    // SetText works here without focus. The second "Mia" equals the current text and is not
    // reported, so three calls leave two entries.
    field->SetText("Mia");
    field->SetText("Mia");
    field->SetText("Lou");
    EXPECT_EQ(changes, (std::vector<std::string>{"Mia", "Lou"})) << "told of each change, only of a change";
}

// Length counts code points, not bytes: "é你😀" is nine bytes but 3. Malformed bytes must still be
// counted and removed without eating the valid character before them, and popping an empty string
// leaves it empty.
TEST(Utf8, LengthAndPopBackOnMixedAndMalformedText) {
    struct Case {
        std::string text;
        size_t length;
        std::string popped;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "ab"},
        {"é你😀", 3, "é你"},
        {"a\xE4\xBD", 2, "a"},  // truncated CJK sequence counts as one
        {"\x80x", 2, "\x80"},   // stray continuation byte
    };
    for (auto& c : cases) {
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
        // Utf8PopBack edits its argument in place, so it works on a copy and the table entry stays
        // intact for the failure message.
        std::string s = c.text;
        Utf8PopBack(s);
        EXPECT_EQ(s, c.popped) << c.text;
    }
}
