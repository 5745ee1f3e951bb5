// Key chords, keyboard navigation over reachable controls, and caret editing in text fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "core_scene.h"
#include "engine/base/Keys.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace coretest;

TEST(KeyChords, AnySpellingReadsAsOneCanonicalChord) {
    struct Case {
        const char* text;
        const char* canonical;  // nullptr: refused
    };
    // Modifiers come out in a fixed order whatever the input order, so "Shift+Ctrl+TAB" becomes
    // "ctrl+shift+Tab". Aliases such as "esc" become the full key name. An empty text, a missing
    // key, an unknown modifier and an unknown key are refused.
    for (Case c : {Case{"Tab", "Tab"}, Case{"shift+Tab", "shift+Tab"}, Case{"Shift+Ctrl+TAB", "ctrl+shift+Tab"},
                   Case{"ctrl+Z", "ctrl+z"}, Case{"esc", "Escape"}, Case{"enter", "Return"}, Case{"F11", "F11"},
                   Case{"alt+shift+left", "alt+shift+Left"}, Case{"space", "Space"}, Case{"7", "7"},
                   Case{"", nullptr}, Case{"ctrl+", nullptr}, Case{"hyper+a", nullptr}, Case{"Banana", nullptr},
                   Case{"ctrl+ab", nullptr}, Case{"F13", nullptr}}) {
        SCOPED_TRACE(c.text);
        auto chord = ParseKeyChord(c.text);
        if (!c.canonical) {
            EXPECT_FALSE(chord.has_value());
            continue;
        }
        ASSERT_TRUE(chord.has_value());
        EXPECT_EQ(chord->Text(), c.canonical);
    }
}

// Six buttons: a row of three on top, one below them, one hidden under a blocker, one see-through
// (alpha 0), one not interactable. Only the first four are reachable.
class KeyboardNavTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the first entry spells out its tuple type; the other braced entries take theirs
        // from it. Creation order is also the Tab order the tests expect.
        for (auto [name, x, y] : {std::tuple{"A", 100.f, 1600.f}, {"B", 450.f, 1600.f}, {"C", 800.f, 1600.f},
                                  {"Close", 450.f, 1000.f}, {"Covered", 100.f, 300.f}, {"Ghost", 450.f, 300.f},
                                  {"Off", 800.f, 300.f}}) {
            Node& n = Box(canvas, name, {x, y}, {200, 100});
            auto* b = n.AddComponent<Button>();
            // The listener keeps its own copy of the name, because clicks arrive long after the
            // loop variable is gone.
            b->AddListener([this, name = std::string(name)] { clicks.push_back(name); });
            buttons[name] = b;
        }
        // The blocker spans x 0 to 350 and y 250 to 450, which covers all of "Covered" (100 to 300
        // by 300 to 400) but does not touch "Ghost" at x 450.
        Box(canvas, "Blocker", {0, 250}, {350, 200});  // an image drawn over "Covered"
        buttons["Ghost"]->GetNode().AddComponent<CanvasGroup>()->alpha = 0;
        buttons["Off"]->interactable = false;
        w->LayoutNow();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (Component* c : w->events().navigation().Reachable()) out.push_back(c->GetNode().Name());
        return out;
    }
    // An empty string stands for no focus, so a test that expects a name fails with a readable
    // message instead of following a null pointer.
    std::string Current() {
        Component* c = w->events().navigation().Current();
        return c ? c->GetNode().Name() : "";
    }

    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    std::map<std::string, Button*> buttons;
    std::vector<std::string> clicks;
};

TEST_F(KeyboardNavTest, TabWalksReachableButtonsInSceneOrderAndWraps) {
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "Close"}));
    std::vector<std::string> seen;
    // Five presses for four reachable buttons: the first lands on A from no focus at all, and the
    // fifth shows the wrap.
    for (int i = 0; i < 5; ++i) {
        Key(*w, InputEvent::Kind::Key, "Tab");
        seen.push_back(Current());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "Close", "A"}));
    Key(*w, InputEvent::Kind::Key, "shift+Tab");
    EXPECT_EQ(Current(), "Close");
    Key(*w, InputEvent::Kind::Key, "shift+Tab");
    EXPECT_EQ(Current(), "C");
}

TEST_F(KeyboardNavTest, ArrowsMoveToTheNearestButtonThatWay) {
    Key(*w, InputEvent::Kind::Key, "Tab");  // A
    struct Step {
        const char* key;
        const char* lands;
    };
    // The third Right stays on C, and Up from A stays on A: arrows do not wrap as Tab does. Down
    // from C reaches Close although it is not straight below.
    for (Step s : {Step{"Right", "B"}, Step{"Right", "C"}, Step{"Right", "C"}, Step{"Down", "Close"},
                   Step{"Up", "B"}, Step{"Left", "A"}, Step{"Up", "A"}}) {
        Key(*w, InputEvent::Kind::Key, s.key);
        EXPECT_EQ(Current(), s.lands) << s.key;
    }
}

// Sliders are in the Tab order and take the arrows along their direction; the arrows
// across them still move the focus, and a greyed slider is skipped.
TEST_F(KeyboardNavTest, SlidersTakeTheArrowsAlongThem) {
    auto slider = [&](const char* name, Vec2 pos, Slider::Direction dir) {
        auto* s = Box(canvas, name, pos, {300, 80}).AddComponent<Slider>();
        s->direction = dir;
        // The starting value is set silently, so the listener added later counts only changes made
        // by keys.
        s->SetValueWithoutNotify(0.5f);
        return s;
    };
    Slider* across = slider("Across", {100, 1300}, Slider::Direction::LeftToRight);
    Slider* up = slider("Up", {600, 1300}, Slider::Direction::BottomToTop);
    Slider* off = slider("Greyed", {100, 700}, Slider::Direction::LeftToRight);
    off->interactable = false;
    std::vector<float> told;
    across->AddListener([&](float v) { told.push_back(v); });
    w->LayoutNow();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "Close", "Across", "Up"}));
    w->events().navigation().Focus(across);
    struct Step {
        const char* key;
        const char* lands;
        float across, up;
    };
    // An arrow along the slider changes it by 0.05 and keeps the focus: 0.5, 0.55, 0.5, 0.45. Up
    // runs across this slider, so it leaves the value alone and moves to A, directly above.
    for (Step s : {Step{"Right", "Across", 0.55f, 0.5f}, Step{"Left", "Across", 0.5f, 0.5f}, Step{"Left", "Across", 0.45f, 0.5f},
                   Step{"Up", "A", 0.45f, 0.5f}}) {
        Key(*w, InputEvent::Kind::Key, s.key);
        EXPECT_EQ(Current(), s.lands) << s.key;
        EXPECT_NEAR(across->Value(), s.across, 1e-4f) << s.key;
        EXPECT_NEAR(up->Value(), s.up, 1e-4f) << s.key;
    }
    // Four keys were sent but only three changed the value, so the key that moved the focus told
    // nobody.
    EXPECT_EQ(told.size(), 3u) << "each step tells the listeners, as a drag does";
    w->events().navigation().Focus(up);
    Key(*w, InputEvent::Kind::Key, "Up");
    Key(*w, InputEvent::Kind::Key, "Up");
    // Two steps of 0.05 from 0.5.
    EXPECT_NEAR(up->Value(), 0.6f, 1e-4f);
    Key(*w, InputEvent::Kind::Key, "Left");
    EXPECT_EQ(Current(), "Across") << "across an upright slider the arrows move on";
}

TEST_F(KeyboardNavTest, ArrowsReachAButtonWhollyThatWayWhenNoneIsAhead) {
    // "Wide" starts inside Close's column, so it is not to Close's right: C is.
    Box(canvas, "Wide", {500, 400}, {200, 100}).AddComponent<Button>();
    // Close spans x 450 to 650 and Wide begins at 500, so their columns overlap. C begins at 800,
    // wholly past Close's right edge.
    w->LayoutNow();
    // Four Tabs walk A, B, C and Close.
    for (int i = 0; i < 4; ++i) Key(*w, InputEvent::Kind::Key, "Tab");
    ASSERT_EQ(Current(), "Close");
    Key(*w, InputEvent::Kind::Key, "Left");
    EXPECT_EQ(Current(), "A") << "A is far up, but wholly left of Close";
    Key(*w, InputEvent::Kind::Key, "Down");
    EXPECT_EQ(Current(), "Close");
    Key(*w, InputEvent::Kind::Key, "Right");
    EXPECT_EQ(Current(), "C");
}

TEST_F(KeyboardNavTest, ReturnAndSpacePressTheFocusedButtonEscapePressesClose) {
    Key(*w, InputEvent::Kind::Key, "Return");  // nothing focused yet: nothing pressed
    Key(*w, InputEvent::Kind::Key, "Tab");
    Key(*w, InputEvent::Kind::Key, "Return");
    Key(*w, InputEvent::Kind::Key, "Tab");
    Key(*w, InputEvent::Kind::Key, "Space");
    // The focus is on B at this point, so Escape reaches Close without it being focused.
    Key(*w, InputEvent::Kind::Key, "Escape");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B", "Close"}));
    // A button that became unreachable is not pressed from the keyboard.
    Key(*w, InputEvent::Kind::Key, "Tab");  // C
    buttons["C"]->interactable = false;
    // The focus was on C before it was disabled. Return must check again that the button can be
    // reached, and the click count stays at 3.
    Key(*w, InputEvent::Kind::Key, "Return");
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(KeyboardNavTest, RingShowsAfterKeysAndHidesOnPointerPress) {
    Rect ring;
    EXPECT_FALSE(w->events().navigation().RingRect(ring));
    Key(*w, InputEvent::Kind::Key, "Tab");
    ASSERT_TRUE(w->events().navigation().RingRect(ring));
    // The ring takes exactly the focused button's rect on the screen.
    EXPECT_EQ(ring, buttons["A"]->GetNode().ScreenRect());
    // The tap lands inside B, which spans 450 to 650 by 1600 to 1700. It hides the ring and still
    // clicks B as usual.
    Tap(*w, Screen(*w, {500, 1650}));
    EXPECT_FALSE(w->events().navigation().RingRect(ring));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
}

TEST_F(KeyboardNavTest, ShortcutHandlersComeBeforeNavigation) {
    std::vector<std::string> got;
    w->events().AddKeyHandler([&](const KeyChord& k) {
        got.push_back(k.Text());
        // True takes the key and false passes it on. The handler sees the canonical text, so
        // "Ctrl+Z" matches "ctrl+z".
        return k.Is("ctrl+z");
    });
    Key(*w, InputEvent::Kind::Key, "Ctrl+Z");
    Key(*w, InputEvent::Kind::Key, "Tab");
    EXPECT_EQ(got, (std::vector<std::string>{"ctrl+z", "Tab"}));
    EXPECT_EQ(Current(), "A") << "a handler that declines leaves the key to the navigation";
}

TEST_F(KeyboardNavTest, ARemovedShortcutHandlerIsNoLongerAsked) {
    int asked = 0;
    // This handler claims every key, so the first Tab never reaches the navigation. Had it slipped
    // through, the second Tab would end on B instead of A.
    const int id = w->events().AddKeyHandler([&](const KeyChord&) { return ++asked, true; });
    Key(*w, InputEvent::Kind::Key, "Tab");
    w->events().RemoveKeyHandler(id);
    Key(*w, InputEvent::Kind::Key, "Tab");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Current(), "A") << "the key after the removal reached the navigation";
}

// F6 / Shift+F6 jump between regions: the controls outside lists, then each list, in scene
// order, landing on a region's first control whichever of its controls had the focus.
TEST_F(KeyboardNavTest, F6JumpsToTheNextRegionsFirstControl) {
    for (auto [list, x] : {std::pair{"Tabs", 100.f}, {"Grid", 550.f}}) {
        Node& view = Box(canvas, list, {x, 400}, {400, 300});
        view.AddComponent<RectMask>();
        auto* scroll = view.AddComponent<ScrollRect>();
        auto content = view.CreateChild("Content");
        // The content hangs from the top edge of its view and stretches to the view's width. It is
        // 1000 high in a view of 300, so about three of the ten rows show at a time.
        content->rect().anchorMin = {0, 1};
        content->rect().anchorMax = {1, 1};
        content->rect().pivot = {0.5f, 1};
        content->rect().sizeDelta = {0, 1000};
        scroll->content = NodeRef(content.get());
        // Rows are placed from the bottom up in canvas units, so row 0 at y 900 is the topmost and
        // row 9 at y 0 the last.
        for (int i = 0; i < 10; ++i)
            Box(*content, std::string(list) + std::to_string(i), {0, 900.f - 100 * i}, {400, 100}).AddComponent<Button>();
    }
    w->LayoutNow();
    // There are three regions: the loose buttons, Tabs and Grid. F6 from Tabs2 goes to Grid0, not
    // to the rest of Tabs, and then wraps to A. Shift+F6 walks the same circle backwards.
    struct Step {
        const char* key;
        const char* lands;
    } steps[] = {{"F6", "A"},      {"F6", "Tabs0"},      {"Tab", "Tabs1"}, {"Tab", "Tabs2"}, {"F6", "Grid0"},
                 {"F6", "A"},      {"shift+F6", "Grid0"}, {"shift+F6", "Tabs0"}, {"shift+F6", "A"},
                 {"shift+F6", "Grid0"}};
    for (const auto& s : steps) {
        Key(*w, InputEvent::Kind::Key, s.key);
        EXPECT_EQ(Current(), s.lands) << "after " << s.key;
    }
    EXPECT_TRUE(w->events().navigation().RingVisible());
}

TEST_F(KeyboardNavTest, ListButtonsScrolledOutOfViewAreReachableAndScrollIn) {
    Node& view = Box(canvas, "List", {100, 400}, {400, 300});
    view.AddComponent<RectMask>();
    auto* scroll = view.AddComponent<ScrollRect>();
    auto content = view.CreateChild("Content");
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    content->rect().sizeDelta = {0, 1000};
    scroll->content = NodeRef(content.get());
    for (int i = 0; i < 10; ++i) {
        Node& row = Box(*content, "Row" + std::to_string(i), {0, 900.f - 100 * i}, {400, 100});
        row.AddComponent<Button>()->AddListener([this, i] { clicks.push_back("Row" + std::to_string(i)); });
    }
    w->LayoutNow();
    auto names = Names();
    // Being clipped by the mask does not make a row unreachable, unlike a button hidden under
    // another picture.
    ASSERT_NE(std::find(names.begin(), names.end(), "Row9"), names.end()) << "the last row starts out of view";
    // Four presses pass the loose buttons and ten more walk the rows, so the last one lands on
    // Row9.
    for (int i = 0; i < 4 + 10; ++i) Key(*w, InputEvent::Kind::Key, "Tab");  // past A, B, C, Close, to Row9
    ASSERT_EQ(Current(), "Row9");
    Rect row = w->Find("Canvas/List/Content/Row9")->ScreenRect();
    Rect vr = view.ScreenRect();
    // Both edges are checked with half a pixel of slack for rounding, so the row must be wholly in
    // view and not just touching it.
    EXPECT_GE(row.y, vr.y - 0.5f);
    EXPECT_LE(row.y + row.h, vr.y + vr.h + 0.5f) << "focusing scrolled the row into the view";
    // The press shows that a row scrolled in by the keyboard can be used at once.
    Key(*w, InputEvent::Kind::Key, "Return");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Row9"}));
}

// A focused field with text "ab你好" and the caret at the end.
class Caret : public ::testing::Test {
protected:
    void SetUp() override {
        Node& node = Box(canvas, "Field", {100, 100}, {600, 80});
        field = node.AddComponent<InputField>();
        field->textComponent = Ref<Text>(node.CreateChild("Text")->AddComponent<Text>());
        // The tap inside the field gives it the focus, without which the typed text below would
        // have nowhere to go.
        Tap(*w, Screen(*w, {200, 140}));
        // Typed characters arrive as Text events, while named keys such as "Left" arrive as Key
        // events.
        Key(*w, InputEvent::Kind::Text, "ab你好");
    }
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* k : keys) Key(*w, InputEvent::Kind::Key, k);
    }
    std::unique_ptr<World> w = MakeWorld();
    Node& canvas = AddCanvas(*w);
    InputField* field = nullptr;
};

TEST_F(Caret, KeysMoveSelectAndEditAtTheCaret) {
    struct Case {
        std::vector<const char*> keys;
        const char* typed;  // typed after the keys ("" for none)
        const char* text;
        const char* selected;
    };
    // The first case starts with the caret after the fourth character. Two Lefts put it after
    // "ab", so X gives "abX你好". Typing, Backspace and cutting act on a selection as a whole, and a
    // plain arrow first collapses it: after Home and shift+Right, Left goes to the start, Right
    // steps past "a", and X lands there.
    const Case cases[] = {
        {{"Left", "Left"}, "X", "abX你好", ""},
        {{"Home"}, "X", "Xab你好", ""},
        {{"Left", "Backspace"}, "", "ab好", ""},
        {{"Home", "Delete"}, "", "b你好", ""},
        {{"shift+Left", "shift+Left"}, "", "ab你好", "你好"},
        {{"shift+Left", "shift+Left"}, "Z", "abZ", ""},
        {{"Home", "shift+End", "Backspace"}, "", "", ""},
        {{"ctrl+a"}, "", "ab你好", "ab你好"},
        {{"Home", "shift+Right", "Left", "Right"}, "X", "aXb你好", ""},  // collapse, then move
        {{"Home", "shift+Right", "shift+Right", "ctrl+x"}, "", "你好", ""},
        {{"Home", "shift+Right", "ctrl+c", "End", "ctrl+v", "ctrl+v"}, "", "ab你好aa", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Each case counts on this call to put the caret at the end and drop the selection left by
        // the case before.
        field->SetTextWithoutNotify("ab你好");
        for (const char* k : c.keys) Key(*w, InputEvent::Kind::Key, k);
        if (*c.typed) Key(*w, InputEvent::Kind::Text, c.typed);
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->SelectedText(), c.selected);
        EXPECT_TRUE(field->IsFocused());
    }
}

TEST_F(Caret, KeysStepOverAWholeEmojiOrALetterWithItsMarks) {
    struct Case {
        const char* name;
        const char* start;  // the caret at its end
        std::vector<const char*> keys;
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"family", "a👩\u200D👩\u200D👧b", {"Left", "Left"}, "X", "aX👩\u200D👩\u200D👧b"},
        {"skin tone", "a👋🏽", {"Backspace"}, "", "a"},
        {"flags", "🇫🇷🇩🇪", {"Left", "Backspace"}, "", "🇩🇪"},
        {"flags from A to Z", "🇦🇺🇿🇦", {"Left", "Backspace"}, "", "🇿🇦"},
        {"keycap", "1\uFE0F\u20E32", {"Left", "Left"}, "X", "X1\uFE0F\u20E32"},
        {"accent", "e\u0301x", {"Home", "Delete"}, "", "x"},
        {"hebrew points", "\u05E9\u05B8\u05DC", {"Home", "Right"}, "X", "\u05E9\u05B8X\u05DC"},
    };
    for (const Case& c : cases) {
        field->SetTextWithoutNotify(c.start);
        for (const char* k : c.keys) Key(*w, InputEvent::Kind::Key, k);
        if (*c.typed) Key(*w, InputEvent::Kind::Text, c.typed);
        EXPECT_EQ(field->GetText(), c.text) << c.name;
    }
}

TEST_F(Caret, PasteDropsNewlinesAndKeepsTheLimit) {
    // The field already holds four characters, so two of the pasted five fit and "xyzzz" is cut to
    // "xy". The limit counts characters: in UTF-8 bytes the old text alone would exceed 6.
    field->characterLimit = 6;
    w->events().clipboard().Set("x\ny\nzzz");
    Keys({"Home", "ctrl+v"});
    EXPECT_EQ(field->GetText(), "xyab你好");
    // The caret ends right after the pasted part, not at the end of the text.
    EXPECT_EQ(field->Caret(), 2u);
}

TEST_F(Caret, SpaceAndArrowsStayWithTheFieldTabLeavesIt) {
    Node& other = Box(canvas, "Other", {100, 1600}, {200, 100});
    int pressed = 0;
    other.AddComponent<Button>()->AddListener([&] { ++pressed; });
    w->LayoutNow();
    // The navigation points at the button while the field is still being edited. If keys went to
    // the navigation first, Space or Return would press the button.
    w->events().navigation().Focus(other.GetComponent<Button>());
    Keys({"Space", "Return"});  // Return ends the edit; it does not press the button too
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(field->IsFocused());
    // Return ended the edit, so the field is tapped again before Tab is tried.
    Tap(*w, Screen(*w, {200, 140}));
    // The navigation is put on the field itself, so Tab has a known starting point and moves on to
    // the other button.
    w->events().navigation().Focus(field);
    Keys({"Tab"});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(w->events().navigation().Current(), other.GetComponent<Button>()) << "the focus moves on";
    EXPECT_TRUE(w->events().navigation().RingVisible());
}
