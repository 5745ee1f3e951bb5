// The room's keys: a selected piece moves with the arrows and goes with Delete or Backspace;
// PageDown / PageUp pick pieces; the keys are the focus ring's once it is up, and nobody's
// while a window lies over the room.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "support/scene_input.h"
#include "support/test_world.h"

class RoomKeysWorld : public RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        OpenRoom();
        auto& all = RoomData::Instance().RoomAllGridItem;
        for (int id : {30001, 30002, 40001}) all.at(id)->OnClickItem();
        Step();
    }
    void Key(const char* chord) {
        world->PushInput({engine::InputEvent::Kind::Key, {}, {}, chord});
        Step();
    }
    engine::Vec2 At(RoomMoveItem* m) const { return m->GetNode().rect().anchoredPosition; }
};

TEST_F(RoomKeysWorld, ArrowsMoveTheSelectedPieceAStepShiftABiggerOneKeptInTheRoom) {
    RoomMoveItem* bubble = Placed().back();
    ASSERT_EQ(panel->Selected(), bubble) << "a new piece is selected";
    bubble->GetNode().rect().anchoredPosition = {0, 0};
    struct Case {
        const char* key;
        engine::Vec2 to;
    } cases[] = {{"Right", {10, 0}}, {"Up", {10, 10}}, {"shift+Left", {-50, 10}}, {"shift+Down", {-50, -50}},
                 {"Down", {-50, -60}}};
    for (const auto& c : cases) {
        Key(c.key);
        EXPECT_EQ(At(bubble), c.to) << c.key;
    }
    EXPECT_EQ(Placed().back(), bubble) << "moving by keys keeps the drawing order";
    for (int i = 0; i < 40; ++i) Key("shift+Up");
    EXPECT_EQ(At(bubble).y, RoomPanel::kFreeTop) << "kept where it can still be seen and grabbed";
}

TEST_F(RoomKeysWorld, PageKeysPickPiecesFrontToBackDeleteAndBackspaceRemoveEscapeLetsGo) {
    const auto placed = Placed();  // back to front
    Key("Escape");
    EXPECT_EQ(panel->Selected(), nullptr);
    Key("Delete");
    EXPECT_EQ(Placed().size(), 3u) << "Delete with nothing selected removed a piece";
    struct Case {
        const char* key;
        RoomMoveItem* selected;
    } picks[] = {{"PageDown", placed[2]}, {"PageDown", placed[1]}, {"PageDown", placed[0]},
                 {"PageDown", placed[2]}, {"PageUp", placed[0]}};
    for (const auto& c : picks) {
        Key(c.key);
        EXPECT_EQ(panel->Selected(), c.selected) << c.key;
    }
    Key("Backspace");
    EXPECT_EQ(Placed(), (std::vector<RoomMoveItem*>{placed[1], placed[2]}));
    EXPECT_EQ(panel->Selected(), nullptr);
    Key("PageDown");
    Key("Delete");
    EXPECT_EQ(Placed(), (std::vector<RoomMoveItem*>{placed[1]}));
    EXPECT_TRUE(RoomPanel::PieceDeletedOnce()) << "a key delete ends the drop hint too";
}

TEST_F(RoomKeysWorld, TheKeysAreTheRingsOnceItIsUpAndNobodysUnderAWindowOrInAField) {
    RoomMoveItem* bubble = Placed().back();
    const engine::Vec2 start = At(bubble);
    // Tab brings the ring up: the piece is let go, the arrows walk the controls.
    Key("Tab");
    EXPECT_EQ(panel->Selected(), nullptr);
    Key("Right");
    EXPECT_EQ(At(bubble), start);

    // Under the clear-room question the room's keys do nothing.
    panel->panelTransform->Find("UI/MenuPanel/LeftBtn/DeleteAll")->GetComponent<engine::Button>()->Click();
    Step(2);
    Key("PageDown");
    EXPECT_EQ(panel->Selected(), nullptr) << "picked a piece under the question";
    panel->panelTransform->Find("UI/DeleteTip/bg/No")->GetComponent<engine::Button>()->Click();
    Step(2);
    // Nor under another screen's window, nor in the picture mode (its menus slid away).
    {
        auto window = host->CreateChild("Window");
        window->rect().anchorMin = {0, 0};
        window->rect().anchorMax = {1, 1};
        window->rect().sizeDelta = {0, 0};
        window->AddComponent<engine::Image>();
        Step();
        Key("PageDown");
        EXPECT_EQ(panel->Selected(), nullptr) << "picked a piece under a window";
        window->Destroy();
        Step();
    }
    panel->OpenScreen();
    Step(30);
    Key("PageDown");
    EXPECT_EQ(panel->Selected(), nullptr) << "picked a piece in the picture mode";
    panel->CloseScreen();
    Step(30);
    Key("PageDown");
    ASSERT_EQ(panel->Selected(), bubble) << "the room takes its keys again";
    Key("Escape");

    // Editing a bubble's text: Backspace and the arrows are the field's.
    Tap(ScreenCentre(bubble->GetNode()));
    world->events().SetFocus(bubble->Text());
    ASSERT_TRUE(bubble->Text()->IsFocused());
    world->events().Focused()->OnTextInput("ab");
    Key("Backspace");
    Key("Up");
    EXPECT_EQ(bubble->Text()->GetText(), "a");
    EXPECT_EQ(Placed().size(), 3u);
    EXPECT_EQ(At(bubble), start);
}
