// Undo and redo in the room: every kind of step, drags as one step, deletes brought back.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "room/RoomHistory.h"
#include "support/test_world.h"

namespace {

// Readable failures: background, then kind/ID/place/text of every item in order.
std::string Describe(const RoomLook& look) {
    std::string out = "bg " + std::to_string(look.room.BGID) + ":";
    // Positions are cut to whole numbers, so 10.2 and 10.9 both print as 10: two looks that
    // compare unequal can still read the same in a failure message.
    for (const auto& i : look.room.localRoomDataItems)
        out += " [" + std::to_string(int(i.type)) + " " + std::to_string(i.ID) + "/" + std::to_string(i.SaveNameID) + " @" +
               std::to_string(int(i.posX)) + "," + std::to_string(int(i.posY)) + " '" + i.Text + "']";
    return out;
}

// Fixture for the undo tests: an open room with three pieces, back to front the chair at index 0,
// the bubble at 1 and the sofa at 2. The tests rely on these indices and on placing the sofa being
// the latest step. The using lines make inherited members public because the step tables call them
// from lambdas outside the class.
class RoomHistoryWorld : public RoomWorld {
public:
    // The table's steps reach the room through these.
    using RoomWorld::Drag;
    using RoomWorld::panel;
    using RoomWorld::Placed;
    using RoomWorld::ScreenCentre;
    using RoomWorld::Step;
    using RoomWorld::Tap;
    using RoomWorld::world;
    void SetUp() override {
        RoomWorld::SetUp();
        // Saved before the room opens; later tests place this character by its number 1 and
        // through its catalogue entry.
        SaveCharacter(1, "Ann");
        OpenRoom();
        Step(3);
        history = panel->panelTransform->GetComponent<RoomHistory>();
        // A failed ASSERT ends SetUp and GoogleTest then skips the test body, so the tests use
        // history without checking it again.
        ASSERT_TRUE(history);
        // A furnished room: a chair at the back, a bubble with text, a sofa in front.
        auto& all = RoomData::Instance().RoomAllGridItem;
        Act([&] { all.at(30001)->OnClickItem(); });
        Act([&] { all.at(40001)->OnClickItem(); });
        // Set outside any Act, but ahead of the tap that opens the next one, so the text is
        // already there before the sofa's step begins.
        Placed().at(1)->SetText("hello");
        Act([&] { all.at(30002)->OnClickItem(); });
    }
    // A tap on the bare floor below the catalogue (new pieces land left of it): the boundary
    // the player's next gesture makes.
    void Boundary() { Tap({800, 1850}); }
    // The tap comes before the action, not after it, so the action's change stays apart from
    // whatever was changed earlier. Nothing closes the action itself: a test that calls Undo right
    // afterwards also checks that the newest change already counts.
    void Act(const std::function<void()>& action) {
        Boundary();
        action();
        Step(2);
    }
    // Reads the room as it is now, not the last recorded step. The look is a value, so one taken
    // earlier can still be compared after the pieces have changed.
    RoomLook Now() const { return history->Capture(); }
    engine::Vec2 DeletePoint() { return ScreenCentre(*panel->DeleteIcon.get()); }
    // Needs no Boundary, as the press is a gesture of its own. The short first move starts the
    // drag, which brings up the delete zone, before the pointer goes there. Callers must not use
    // item afterwards.
    void DragToDelete(RoomMoveItem* item) {
        engine::Vec2 from = ScreenCentre(item->GetNode());
        Press(from);
        MoveTo(from + engine::Vec2{0, 60});
        MoveTo(DeletePoint());
        Release(DeletePoint());
        Step(2);
    }

    // Belongs to the panel that is open, so a test that closes and reopens the room has to fetch
    // it again before using it.
    RoomHistory* history = nullptr;
};

// Whether a gesture made a step is this comparison: a change to any one piece, the first
// as much as the last, is a step; a move of less than a hundredth is none.
TEST(RoomLooks, AnyPieceThatChangedMakesADifferentLook) {
    RoomLook base;
    base.room.BGID = 20001;
    for (int id : {30001, 40001, 30002}) {
        LocalRoomDataItem item;
        item.ID = id;
        // The last digit sets the place: 30001 and 40001 both give 100, 30002 gives 200.
        item.posX = 100.f * float(id % 10);
        item.posY = 50;
        base.room.localRoomDataItems.push_back(item);
    }
    struct Case {
        const char* name;
        std::function<void(LocalRoomData&)> change;
        bool same;
    };
    // For the last case, 100 + 0.001 is still a different float from 100, so the looks are equal
    // only through the comparison's tolerance, not through rounding in storage.
    const Case cases[] = {
        {"the first piece moved", [](LocalRoomData& r) { r.localRoomDataItems[0].posX += 40; }, false},
        {"the last piece moved up", [](LocalRoomData& r) { r.localRoomDataItems[2].posY += 40; }, false},
        {"a bubble's text", [](LocalRoomData& r) { r.localRoomDataItems[0].Text = "hi"; }, false},
        {"another background", [](LocalRoomData& r) { r.BGID = 20002; }, false},
        {"a piece fewer", [](LocalRoomData& r) { r.localRoomDataItems.pop_back(); }, false},
        {"moved by a thousandth", [](LocalRoomData& r) { r.localRoomDataItems[0].posX += 0.001f; }, true},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one change cannot hide or add to another.
        RoomLook other = base;
        c.change(other.room);
        EXPECT_EQ(other == base, c.same) << c.name;
    }
}

struct RoomStep {
    const char* name;
    std::function<void(RoomHistoryWorld&)> step;
};

// Each case runs step, Undo, Redo, Undo and so ends where it began. A single Undo must reach the
// look from before the step, so a step that was recorded as two would fail here.
TEST_F(RoomHistoryWorld, UndoPutsBackTheRoomBeforeEachKindOfStepAndRedoTheRoomAfter) {
    const RoomStep cases[] = {
        {"placing an item", [](RoomHistoryWorld& w) { w.Act([] { RoomData::Instance().RoomAllGridItem.at(50001)->OnClickItem(); }); }},
        {"placing a character",
         [](RoomHistoryWorld& w) {
             w.Act([&] {
                 auto record = w.panel->CreateRoleByData(1);
                 // A failed ASSERT leaves only this lambda. No character is placed then, and the
                 // loop's check that the step changed something stops the test.
                 ASSERT_TRUE(record);
                 w.panel->CreateCharacter(*record)->SetOffset();
             });
         }},
        {"a whole drag",
         [](RoomHistoryWorld& w) {
             // Looked up anew inside the step, so no item pointer is carried over the Undo and
             // Redo of an earlier case.
             auto* chair = w.Placed().at(0);
             engine::Vec2 from = w.ScreenCentre(chair->GetNode());
             w.Drag(from, from + engine::Vec2{-120, -300});
             w.Step(2);
         }},
        {"a delete on the delete zone", [](RoomHistoryWorld& w) { w.DragToDelete(w.Placed().at(1)); }},
        {"the background", [](RoomHistoryWorld& w) { w.Act([] { RoomData::Instance().RoomAllGridItem.at(20004)->OnClickItem(); }); }},
        {"a bubble's text",
         [](RoomHistoryWorld& w) {
             auto* bubble = w.Placed().at(1);
             // The press that starts the edit, then the field takes the focus.
             w.Boundary();
             w.world->events().SetFocus(bubble->Text());
             ASSERT_TRUE(bubble->Text()->IsFocused());
             // Two separate inputs and the Return must make one step, since the loop undoes once
             // and expects the text from before the edit.
             w.world->events().Focused()->OnTextInput(" world");
             w.world->events().Focused()->OnTextInput("!");
             w.world->PushInput({engine::InputEvent::Kind::Key, {}, {}, "Return"});
             w.Step(2);
         }},
        {"clearing the room",
         [](RoomHistoryWorld& w) {
             w.Act([&] {
                 // The first click only raises the question and Yes clears the room; both sit in
                 // one Act because together they are one step.
                 w.panel->panelTransform->Find("UI/MenuPanel/LeftBtn/DeleteAll")->GetComponent<engine::Button>()->Click();
                 w.panel->panelTransform->Find("UI/DeleteTip/bg/Yes")->GetComponent<engine::Button>()->Click();
             });
         }},
    };
    const RoomLook furnished = Now();
    ASSERT_EQ(furnished.room.localRoomDataItems.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RoomLook before = Now();
        c.step(*this);
        const RoomLook after = Now();
        // Without this check, a step that did nothing would let Undo take back the sofa from
        // SetUp, and the failure would point at the wrong place.
        ASSERT_FALSE(after == before) << "the step changed nothing: " << Describe(after);
        ASSERT_TRUE(history->Undo());
        Step(2);
        EXPECT_TRUE(Now() == before) << Describe(Now()) << "\nwanted " << Describe(before);
        EXPECT_EQ(Placed().size(), before.room.localRoomDataItems.size()) << "no item left twice";
        ASSERT_TRUE(history->Redo());
        Step(2);
        EXPECT_TRUE(Now() == after) << Describe(Now()) << "\nwanted " << Describe(after);
        // Back to the furnished room for the next case.
        ASSERT_TRUE(history->Undo());
        Step(2);
        // ASSERT rather than EXPECT, because the next case takes its starting look from this room.
        ASSERT_TRUE(Now() == furnished) << Describe(Now());
    }
}

// The bubble is deleted because it lies between the chair and the sofa: if it came back at the end
// of the list, it would be at index 2 and the order would be wrong.
TEST_F(RoomHistoryWorld, ADeletedItemComesBackWithItsPlaceOrderAndTextAndTheCloseSavesIt) {
    const RoomLook before = Now();
    DragToDelete(Placed().at(1));
    ASSERT_EQ(Placed().size(), 2u);
    // The shortcut, as a window delivers it.
    world->PushInput({engine::InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    Step(2);
    ASSERT_TRUE(Now() == before) << Describe(Now());
    // The look holds the stored text; this reads the text field itself.
    EXPECT_EQ(Placed().at(1)->Text()->GetText(), "hello");
    CloseRoom();
    auto saved = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(saved);
    // The file holds only the room data, so the look's second part is left empty.
    const RoomLook reopened{*saved, {}};
    EXPECT_TRUE(reopened == before) << Describe(reopened);
}

TEST_F(RoomHistoryWorld, ButtonsFollowTheStepsAndANewChangeDropsTheRedoSteps) {
    auto* undo = panel->panelTransform->Find(RoomHistory::kUndoPath)->GetComponent<engine::Button>();
    auto* redo = panel->panelTransform->Find(RoomHistory::kRedoPath)->GetComponent<engine::Button>();
    EXPECT_TRUE(undo->interactable);
    EXPECT_FALSE(redo->interactable);
    // A tap at the button's place on screen, not a direct Click, so the press travels through the
    // input system as a player's would.
    Tap(ScreenCentre(undo->GetNode()));
    Step();
    EXPECT_EQ(Placed().size(), 2u) << "the sofa went";
    EXPECT_TRUE(redo->interactable);
    Act([] { RoomData::Instance().RoomAllGridItem.at(20004)->OnClickItem(); });
    EXPECT_FALSE(redo->interactable);
    EXPECT_FALSE(history->Redo());
    // Undo all the way: the room as it opened, and the button greys.
    while (history->Undo()) Step();
    Step();
    EXPECT_TRUE(Placed().empty());
    EXPECT_FALSE(undo->interactable);
}

TEST_F(RoomHistoryWorld, ShortcutsGoToTheTopmostWindowOnly) {
    const RoomLook furnished = Now();
    auto click = [&](const char* path) {
        panel->panelTransform->Find(path)->GetComponent<engine::Button>()->Click();
        Step(2);
    };
    click("UI/MenuPanel/LeftBtn/DeleteAll");
    for (const char* key : {"ctrl+z", "ctrl+y"}) {
        world->PushInput({engine::InputEvent::Kind::Key, {}, {}, key});
        Step(2);
        EXPECT_TRUE(Now() == furnished) << key << " under the clear-room question: " << Describe(Now());
    }
    click("UI/DeleteTip/bg/No");
    world->PushInput({engine::InputEvent::Kind::Key, {}, {}, "ctrl+z"});
    Step(2);
    // Three pieces down to two is exactly one step back, so the shortcuts sent under the question
    // used up none.
    EXPECT_EQ(Placed().size(), 2u) << "with the question gone the room takes the shortcut";
}

// The piece count follows the history: 3 furnished, 4 with the doll, 5 with the word; Undo gives
// 4, Redo 5, two Undos 3, Redo 4. Deleting the save adds no step, or the first Undo would not take
// the word away.
TEST_F(RoomHistoryWorld, UndoAndRedoKeepAPlacedDollWhoseSaveWasDeleted) {
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    ASSERT_TRUE(entry);
    Act([&] { entry->GetComponent<engine::Button>()->Click(); });
    const RoomLook withDoll = Now();
    Act([] { RoomData::Instance().RoomAllGridItem.at(50001)->OnClickItem(); });
    const RoomLook withWord = Now();
    Act([&] { entry->Find("Delete")->GetComponent<engine::Button>()->Click(); });
    ASSERT_FALSE(std::filesystem::exists(data.path() + "/BodyDir/BodySave_1.data"));
    ASSERT_TRUE(Now() == withWord) << "the placed copy stays";

    // The character's file is gone by now, so the doll in the restored room cannot be read back
    // from disk.
    ASSERT_TRUE(history->Undo());
    Step(2);
    EXPECT_TRUE(Now() == withDoll) << Describe(Now());
    ASSERT_EQ(Placed().size(), 4u);
    EXPECT_FALSE(Placed().back()->GetNode().Children().empty()) << "the doll is drawn, not an empty figure";
    Boundary();
    EXPECT_TRUE(history->CanRedo()) << "putting the room back is no new step";
    ASSERT_TRUE(history->Redo());
    Step(2);
    EXPECT_TRUE(Now() == withWord) << Describe(Now());
    // Two Undos with no frame between them: the second must work even though the room has not been
    // stepped since the first.
    ASSERT_TRUE(history->Undo());
    ASSERT_TRUE(history->Undo());
    Step(2);
    EXPECT_EQ(Placed().size(), 3u) << "the doll's placing undone";
    ASSERT_TRUE(history->Redo());
    Step(2);
    EXPECT_TRUE(Now() == withDoll) << "and redone, from what the room showed";

    // The room file keeps the Part's rule: a reopened room skips a doll without a save.
    CloseRoom();
    OpenRoom();
    Step(3);
    EXPECT_EQ(Placed().size(), 3u);
}

TEST_F(RoomHistoryWorld, TheOpeningIsNoStep) {
    CloseRoom();
    OpenRoom();
    Step(3);
    // The pointer from SetUp belongs to the room that was closed. The three placings made there
    // were steps, yet the reopened room must start with none.
    history = panel->panelTransform->GetComponent<RoomHistory>();
    ASSERT_TRUE(history);
    EXPECT_EQ(Placed().size(), 3u) << "rebuilt from the save";
    EXPECT_FALSE(history->CanUndo());
    EXPECT_FALSE(history->Undo());
}

}  // namespace

// A bubble of megabytes from an edited save: the room's history keeps its steps to its byte bound.
TEST(RoomLookHistory, BigBubbleTextsCountTowardsTheBound) {
    RoomLook look;
    LocalRoomDataItem bubble;
    bubble.type = RoomMoveType::Chat;
    bubble.ID = 40001;
    // 1 << 20 is 1,048,576 characters, so keeping all 150 marks below would take 157,286,400 bytes
    // for the text alone.
    bubble.Text = std::string(1u << 20, 'x');
    look.room.localRoomDataItems = {bubble};
    SnapshotHistory<RoomLook> history;
    history.Reset(look);
    for (int i = 1; i <= 150; ++i) {
        // Each mark moves the bubble by 1, well over the hundredth the comparison ignores, so it
        // differs from the mark before it.
        look.room.localRoomDataItems[0].posX = static_cast<float>(i);
        history.Mark(look);
    }
    // Counts only the text of the kept steps, which is less than they really take, so going over
    // the bound here is certain proof that it was broken.
    EXPECT_LE(history.UndoSteps() * bubble.Text.size(), SnapshotHistory<RoomLook>::kMaxBytes);
}
