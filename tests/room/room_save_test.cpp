// The room is written on close and focus loss, and rebuilt in order on the next opening.
#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "support/recording_analytics.h"
#include "support/scene_input.h"
#include "support/test_world.h"

namespace {
// The id is the picture's number, except for a character, where it is the save slot.
struct Snapshot {
    RoomMoveType type;
    int id;
    engine::Vec2 pos;
    std::string text;
    // Compares positions exactly, with no tolerance, so a room must come back with the very floats
    // it was saved with; the values used, such as 75.5, are exact in a float.
    bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> Snap(const std::vector<RoomMoveItem*>& items) {
    std::vector<Snapshot> out;
    for (auto* m : items)
        out.push_back({m->moveType, m->SaveDataID, m->GetNode().rect().anchoredPosition,
                       m->Text() ? m->Text()->GetText() : std::string()});
    return out;
}

// GoogleTest prints snapshots with this when a comparison fails. It is found through the
// argument's type, so it has to stay in the same namespace as Snapshot.
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << static_cast<int>(s.type) << "/" << s.id << "@(" << s.pos.x << "," << s.pos.y << ")'" << s.text << "'";
}
}  // namespace

class FurnishedRoom : public RoomWorld {
protected:
    // Places a character, 30004, 40002 and 50003 in that order, then changes positions, one text
    // and the order. The character ends up last, so `before` holds 30004, 40002, 50003 and the
    // character.
    void Furnish() {
        SaveCharacter(3, "Mia");
        OpenRoom();
        panel->SetBGID(20005);
        auto& all = RoomData::Instance().RoomAllGridItem;
        panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>()->Click();
        all.at(30004)->OnClickItem();
        all.at(40002)->OnClickItem();
        all.at(50003)->OnClickItem();
        Step();
        // The indices below follow the order of placing: items[0] is still the character after it
        // has been moved to the front.
        auto items = Placed();
        ASSERT_EQ(items.size(), 4u);
        items[2]->SetText("hi");
        items[0]->GetNode().rect().anchoredPosition = {-150, 420};
        items[3]->GetNode().rect().anchoredPosition = {75.5f, -610};
        items[0]->GetNode().SetAsLastSibling();  // the character now in front
        before = Snap(Placed());
    }
    std::vector<Snapshot> before;
};

TEST_F(FurnishedRoom, CloseAndReopenRestoresOrderPositionsTextAndBackground) {
    Furnish();
    CloseRoom();
    OpenRoom();
    EXPECT_EQ(Snap(Placed()), before);
    EXPECT_EQ(panel->BGID(), 20005);
    EXPECT_EQ(Placed().back()->GetNode().Name(), "RoomRole");
    EXPECT_GT(Placed().back()->GetNode().ChildCount(), 0u) << "the character was rebuilt";
}

TEST_F(FurnishedRoom, LosingFocusSavesSoANewRunFindsTheSameRoom) {
    Furnish();
    world->SetFocus(false);
    // Read while the room is still open, so the close path cannot be what wrote the file.
    auto saved = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(saved) << "focus loss wrote the room";
    EXPECT_EQ(saved->localRoomDataItems.size(), 4u);
    // The game is killed in the background: nothing runs the close path.
    panel = nullptr;
    world.reset();
    Restart();
    engine::WorldOptions options;
    options.assetsDir = ATELIER_TEST_ASSETS;
    world = std::make_unique<engine::World>(options);
    auto root = world->CreateNode("CanvasRoot");
    root->AddComponent<engine::Canvas>();
    // Both pointers still led into the world that was destroyed and must be set again before
    // OpenRoom() uses them.
    host = root.get();
    layer = root->CreateChild("Canvas").get();
    OpenRoom();
    EXPECT_EQ(Snap(Placed()), before);
    EXPECT_EQ(panel->BGID(), 20005);
}

TEST_F(FurnishedRoom, ARoomTornDownWithoutClosingIsStillKept) {
    Furnish();
    // The game ends (its world goes) without the room's close path.
    panel = nullptr;
    // Here the room gets neither a focus loss nor a close: destroying the world has to be enough
    // for the file to hold the room.
    world.reset();
    auto saved = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->localRoomDataItems.size(), 4u);
    EXPECT_EQ(saved->BGID, 20005);
}

TEST_F(RoomWorld, ItemsBeingDraggedAreNotSaved) {
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    RoomData::Instance().RoomAllGridItem.at(30002)->OnClickItem();
    Step();
    // back() is the front piece, 30002, as it was placed last. The pointer stays down through the
    // save, so just 30001 is expected in the file.
    engine::Vec2 from = ScreenCentre(Placed().back()->GetNode());
    Press(from);
    MoveTo(from + engine::Vec2{0, 80});
    panel->Save();
    auto saved = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->localRoomDataItems.size(), 1u);
    EXPECT_EQ(saved->localRoomDataItems[0].ID, 30001);
}

TEST_F(RoomWorld, MissingOrUnreadableRoomFileGivesAnEmptyRoomOnTheDefaultBackground) {
    std::ofstream(data.path() + "/RoomSave_0.data") << "{ not json";
    OpenRoom();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(panel->BGID(), 20001);
}

TEST_F(RoomWorld, RatePromptOnlyOnTheFirstOpeningEver) {
    OpenRoom();
    CloseRoom();
    OpenRoom();
    EXPECT_EQ(rates, 1);
}

TEST(BookCountdown, WholeSecondsAsMinutesAndSeconds) {
    // The fraction is dropped, not rounded: 307.9 gives 307 = 5 * 60 + 7, and 9.5 gives 9. Minutes
    // run past 59 without hours, 7500 / 60 = 125, and a negative time shows as zero.
    struct { float seconds; const char* text; } cases[] = {{307.9f, "05:07"}, {7500, "125:00"}, {9.5f, "00:09"}, {-2, "00:00"}};
    for (auto c : cases) EXPECT_EQ(BookCountdownText(c.seconds), c.text) << c.seconds;
}

// Guards the confirmation's texts (question, No, Yes: not swapped), the music-off mark
// following the switch, the make-up button's running line, the banner hidden and the room's
// pictures let go on close, and "item_use" for every saved item.
TEST_F(FurnishedRoom, TextsMusicMarkBannerAndSavedItemEvents) {
    auto& lang = CommonData::Instance().LanguageData;
    // Put in before Furnish() opens the room, so the texts are there for the panel to use.
    // insert_or_assign also replaces a row that the tables already hold.
    for (auto [id, text] : {std::pair{10015, "Clear?"}, std::pair{10018, "Yes"}, std::pair{10019, "No"}}) {
        LanguageJsonObject row;
        row.ID = id;
        row.text = text;
        lang.insert_or_assign(id, row);
    }
    int bannerHides = 0;
    // This and unloadAtlas below replace the fixture's fakes and refer to locals, so the room has
    // to be closed before the test returns.
    Links().hideBanner = [&] { ++bannerHides; };
    std::vector<bool> unloads;
    Links().unloadAtlas = [&](bool all) { unloads.push_back(all); };
    Furnish();
    // The make-up button's line runs up its picture.
    auto* line = panel->panelTransform->Find("UI/MenuPanel/LeftBtn/H5Button/Image/H5line");
    ASSERT_NE(line, nullptr);
    const float lineStart = line->LocalPosition().y;
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_NE(line->LocalPosition().y, lineStart);
    auto text = [&](const char* path) { return panel->panelTransform->Find(path)->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(text("UI/DeleteTip/bg/Text"), "Clear?");
    EXPECT_EQ(text("UI/DeleteTip/bg/No/Text"), "No");
    EXPECT_EQ(text("UI/DeleteTip/bg/Yes/Text"), "Yes");

    // The mark shows when the music is off. The starting value is read, not assumed, and two
    // switches bring it back to where it was.
    const bool on = CommonData::Instance().GameData().MusicSwitch();
    EXPECT_TRUE(ShownByGroup(panel->MusicDis.get(), !on));
    panel->SetBGSwitch();
    EXPECT_TRUE(ShownByGroup(panel->MusicDis.get(), on));
    panel->SetBGSwitch();
    EXPECT_TRUE(ShownByGroup(panel->MusicDis.get(), !on));

    auto events = InstallRecordingAnalytics();
    CloseRoom();
    EXPECT_EQ(bannerHides, 1);
    ASSERT_FALSE(unloads.empty());
    EXPECT_TRUE(unloads.front()) << "closing lets go of every picture the room used";
    std::vector<std::pair<int, int>> used;  // (kind, id) of every "item_use"
    for (const auto& e : *events) {
        if (e.id != "item_use") continue;
        ASSERT_EQ(e.params.size(), 3u);
        EXPECT_EQ(std::get<int>(e.params[0].second), 1);
        // The event carries the id before the kind; the pair is stored the other way round to
        // match `expected`, and the comparison also covers the back-to-front order.
        used.push_back({std::get<int>(e.params[2].second), std::get<int>(e.params[1].second)});
    }
    std::vector<std::pair<int, int>> expected;
    for (const auto& s : before) expected.push_back({static_cast<int>(s.type), s.id});
    EXPECT_EQ(used, expected);
}
