// The room never loses what the player placed: not to a save during its opening, nor to an
// unreadable file, an out-of-range number, a slot number inside a character file, a cut
// text or a full disk.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "core/log_capture.h"
#include "data/AtomicFile.h"
#include "engine/scene/Graphic.h"
#include "engine/ui/InputField.h"
#include "room/RoomHistory.h"
#include "support/recording_analytics.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, so two results compare byte for byte. A file
// that is not there gives an empty string instead of an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A Body item names its character by slot, which goes into SaveNameID, and its id is passed as 0;
// the other kinds name their picture by id and leave the slot at 0.
LocalRoomDataItem Item(RoomMoveType type, int id, float x, float y, int slot = 0, std::string text = {}) {
    LocalRoomDataItem item;
    item.type = type;
    item.ID = id;
    item.SaveNameID = slot;
    item.posX = x;
    item.posY = y;
    item.Text = std::move(text);
    return item;
}

class RoomSafety : public RoomWorld {
protected:
    void TearDown() override {
        // Cleared before the base tears the world down, because a room still open is written at
        // that moment and the fault would hit that write. It is not tied to the fixture either, so
        // left set it would carry into the next test.
        SetAtomicWriteFault(0);
        RoomWorld::TearDown();
    }
    std::string RoomFile() const { return data.path() + "/RoomSave_0.data"; }
    // A second call turns the room written by the first into the last good copy, which the tests
    // on damaged files use. The ASSERT leaves only this helper: when the write fails the test is
    // marked as failed, yet the caller goes on.
    void WriteRoom(std::vector<LocalRoomDataItem> items) {
        LocalRoomData room;
        room.BGID = 20003;
        room.localRoomDataItems = std::move(items);
        ASSERT_TRUE(LocalDataManager::Instance().SaveData(room, "RoomSave_"));
    }
    std::optional<LocalRoomData> SavedRoom() { return LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data"); }
};

// The first opening only measures how many frames the routine takes; then the room is opened again
// for each offset from 0 up to that number, with the focus lost one frame later each time.
TEST_F(RoomSafety, FocusLostAtAnyFrameOfTheOpeningKeepsTheSavedRoom) {
    SaveCharacter(2, "Ada");
    WriteRoom({Item(RoomMoveType::Body, 0, 10, 20, 2), Item(RoomMoveType::Decorate, 30001, -50, 0),
               Item(RoomMoveType::Chat, 40001, 0, 300, 0, "hello"), Item(RoomMoveType::Word, 50001, 90, -90)});
    // How many frames the opening takes, measured once.
    panel = RoomPanel::OpenOn(*host, *layer);
    // The cap of 200 lets a room that never shows fail at the assertion below instead of looping
    // forever.
    int opening = 0;
    while (!Shown() && opening < 200) Step(), ++opening;
    ASSERT_TRUE(Shown());
    CloseRoom();

    // The bound is inclusive. With an opening of 5 frames this makes six runs: offset 0 loses the
    // focus before any frame has run, and offset 5 loses it when the room has just been shown.
    for (int offset = 0; offset <= opening; ++offset) {
        SCOPED_TRACE("focus lost " + std::to_string(offset) + " frames into the opening");
        panel = RoomPanel::OpenOn(*host, *layer);
        Step(offset);
        world->SetFocus(false);
        world->SetFocus(true);
        // Read before the opening goes on, so a write made by the focus loss itself shows here and
        // is not covered up by a later one.
        auto saved = SavedRoom();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->localRoomDataItems.size(), 4u);
        for (int i = 0; i < 200 && !Shown(); ++i) Step();
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Placed().size(), 4u);
        CloseRoom();
        // Closing saves the room again, and the next offset opens that very file, so a piece lost
        // here would spoil the runs after it; ASSERT stops at the first.
        ASSERT_EQ(SavedRoom()->localRoomDataItems.size(), 4u);
    }
}

TEST_F(RoomSafety, ASaveAskedForBeforeTheRoomIsRestoredWritesNothing) {
    WriteRoom({Item(RoomMoveType::Decorate, 30001, 0, 0)});
    const std::string before = ReadAll(RoomFile());
    panel = RoomPanel::OpenOn(*host, *layer);
    Step(2);
    EXPECT_FALSE(panel->Restored());
    EXPECT_FALSE(panel->Save());
    EXPECT_EQ(ReadAll(RoomFile()), before);
    for (int i = 0; i < 200 && !Shown(); ++i) Step();
    EXPECT_TRUE(panel->Restored());
    EXPECT_TRUE(panel->Save());
}

TEST_F(RoomSafety, AnUnreadableRoomIsToldAndKeptAsideBeforeTheNextSave) {
    const std::string damaged = "{\"recordType\":\"LocalRoomData\",\"BGID\":20003,\"localRoomDataItems\":[{\"posX\":";
    std::ofstream(RoomFile()) << damaged;
    OpenRoom();
    EXPECT_TRUE(Placed().empty());
    EXPECT_THAT(toasts, ::testing::Contains(13003));
    // Placing a piece gives the closing room something of its own to write to the same path, so
    // the damaged file has to be moved out of the way first.
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    CloseRoom();
    std::vector<std::string> aside;
    for (auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().find(kSetAsideMarker) != std::string::npos) aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged);
    EXPECT_EQ(SavedRoom()->localRoomDataItems.size(), 1u);
}

TEST_F(RoomSafety, ADamagedRoomOpensFromItsLastGoodCopy) {
    WriteRoom({Item(RoomMoveType::Decorate, 30001, 0, 0), Item(RoomMoveType::Decorate, 30002, 40, 40)});
    WriteRoom({Item(RoomMoveType::Decorate, 30001, 0, 0)});  // the first is now the copy
    std::ofstream(RoomFile()) << "garbage";
    OpenRoom();
    // The count tells which file was used: the copy holds two pieces, the newer file held one
    // before it was overwritten, and an empty room would show none.
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_THAT(toasts, ::testing::Contains(13004));
}

TEST_F(RoomSafety, PositionsOutsideTheRoomOrOutOfRangeComeBackInsideAndStayFinite) {
    // Written as raw text because the items' float fields cannot carry these numbers: the largest
    // float is about 3.4e38, so 1e39 and 1e300 are beyond it. -1122 is an ordinary float that lies
    // outside the room, and the last item lies inside.
    std::string text = "{\"recordType\":\"LocalRoomData\",\"SaveNameID\":0,\"BGID\":20003,\"localRoomDataItems\":["
                       "{\"SaveNameID\":0,\"Text\":\"\",\"type\":3,\"ID\":30001,\"posX\":1e39,\"posY\":0},"
                       "{\"SaveNameID\":0,\"Text\":\"\",\"type\":3,\"ID\":30002,\"posX\":-1e300,\"posY\":1e300},"
                       "{\"SaveNameID\":0,\"Text\":\"\",\"type\":3,\"ID\":30003,\"posX\":-1122,\"posY\":40},"
                       "{\"SaveNameID\":0,\"Text\":\"\",\"type\":3,\"ID\":30004,\"posX\":25,\"posY\":-35}]}";
    std::ofstream(RoomFile()) << text;
    OpenRoom();
    ASSERT_EQ(Placed().size(), 4u);
    const engine::Vec2 half{RoomPanel::kRoomHalfWidth, RoomPanel::kRoomHalfHeight};
    for (auto* m : Placed()) {
        engine::Vec2 p = m->GetNode().rect().anchoredPosition;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << m->SaveDataID;
        EXPECT_LE(std::fabs(p.x), half.x) << m->SaveDataID;
        EXPECT_LE(std::fabs(p.y), half.y) << m->SaveDataID;
    }
    EXPECT_EQ(Placed()[3]->GetNode().rect().anchoredPosition, (engine::Vec2{25, -35})) << "inside: untouched";
    // A number no float holds reads as infinite: that axis goes to the room's centre.
    EXPECT_EQ(Placed()[0]->GetNode().rect().anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_EQ(Placed()[1]->GetNode().rect().anchoredPosition, (engine::Vec2{0, 0}));
    // Finite but too far left, so x stops at the edge of the free area rather than going to the
    // centre.
    EXPECT_EQ(Placed()[2]->GetNode().rect().anchoredPosition.x, RoomPanel::kFreeLeft);
    CloseRoom();
    EXPECT_THAT(ReadAll(RoomFile()), ::testing::Not(::testing::HasSubstr("null")));
    ASSERT_TRUE(SavedRoom());
    EXPECT_EQ(SavedRoom()->localRoomDataItems.size(), 4u);
}

TEST_F(RoomSafety, AnItemLeftOutsideTheRoomAtTheEndOfADragComesBack) {
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    Step();
    auto* item = Placed().at(0);
    engine::Vec2 from = ScreenCentre(item->GetNode());
    Press(from);
    MoveTo(from + engine::Vec2{-60, 0});
    // A grab far from the item's centre can carry its centre off the room.
    item->GetNode().SetWorldPosition(item->GetNode().WorldPosition() + engine::Vec3{-4000, 0, 0});
    Release(from + engine::Vec2{-60, 0});
    // The release has to do two things: put the item back under Content, where Placed() looks for
    // it, and bring its x back to the left edge.
    EXPECT_EQ(item->GetNode().Parent(), panel->Content.get());
    EXPECT_FLOAT_EQ(item->GetNode().rect().anchoredPosition.x, RoomPanel::kFreeLeft);
}

TEST_F(RoomSafety, ClampedPiecesLandClearOfTheMenuAndTheBannerWhereATapGrabsThem) {
    // The right-hand corners lie under the catalogue while it is out: looked at with it slid away.
    struct Corner {
        const char* name;
        float x, y;
        bool catalogueAway;
    };
    // The two corners that need the catalogue away come last, since it is slid away once and not
    // brought back; a corner added after them would be checked with it away.
    const Corner corners[] = {{"top left", -5000, 5000, false}, {"left", -5000, 0, false},
                              {"bottom left", -5000, -5000, false}, {"top", 0, 5000, false},
                              {"top right", 5000, 5000, true}, {"bottom right", 5000, -5000, true}};
    std::vector<LocalRoomDataItem> items;
    for (const auto& c : corners) items.push_back(Item(RoomMoveType::Chat, 40001, c.x, c.y));
    WriteRoom(items);
    OpenRoom();
    ASSERT_EQ(Placed().size(), std::size(corners));
    // Taken once, while the order is still that of the file and pieces[i] belongs to corners[i].
    // The loop moves each piece to the end of its siblings, so calling Placed() again would give
    // another order.
    std::vector<RoomMoveItem*> pieces = Placed();
    // Turns a height measured against a 1920-high layout into screen pixels: on a 960-pixel screen
    // the factor is 0.5.
    const float banner = RoomPanel::kBannerHeight * world->ScreenSize().y / 1920.f;
    for (size_t i = 0; i < std::size(corners); ++i) {
        SCOPED_TRACE(corners[i].name);
        // Flex() is called only while flexState is false, so the second of the two corners does
        // not slide the catalogue back.
        if (corners[i].catalogueAway && !panel->flexState) {
            panel->Flex();
            Step(40);
        }
        const engine::Rect menu = panel->panelTransform->Find("UI/MenuPanel")->ScreenRect();
        auto* piece = pieces[i];
        piece->GetNode().SetAsLastSibling();  // each on top of the others in turn
        Step();
        const engine::Vec2 centre = ScreenCentre(piece->GetNode());
        EXPECT_GE(centre.x, menu.x + menu.w) << "clear of the menu column";
        EXPECT_GE(centre.y, banner) << "below the banner";
        engine::Node* hit = world->events().RaycastTop(centre);
        EXPECT_TRUE(hit && (hit == &piece->GetNode() || hit->IsChildOf(&piece->GetNode())))
            << "a tap there grabs the piece, not " << (hit ? hit->Name() : "nothing");
    }
}

TEST_F(RoomSafety, APlacedCharacterKeepsTheRoomsSlotNumber) {
    SaveCharacter(3, "Mia");
    // The same character copied to slot 5: its file still says 3 inside.
    fs::copy_file(data.path() + "/BodyDir/BodySave_3.data", data.path() + "/BodyDir/BodySave_5.data");
    fs::remove(data.path() + "/BodyDir/BodySave_3.data");
    WriteRoom({Item(RoomMoveType::Body, 0, 0, 0, 5)});
    OpenRoom();
    ASSERT_EQ(Placed().size(), 1u);
    // 5 is the room's slot number; 3 here would mean that the number inside the character's file
    // had won, and the close would then write a slot whose file is gone.
    EXPECT_EQ(Placed()[0]->SaveDataID, 5);
    CloseRoom();
    EXPECT_EQ(SavedRoom()->localRoomDataItems.at(0).SaveNameID, 5);
    // Renaming the list entry writes the file it came from.
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    ASSERT_TRUE(entry);
    // Setting the text is enough to save the name: the file is read right after, with no frame run
    // and the room still open.
    entry->Find("InputField")->GetComponent<engine::InputField>()->SetText("Zoe");
    EXPECT_EQ(LocalDataManager::Instance().ReadData<LocalRoleData>("BodyDir/BodySave_5.data")->NickName, "Zoe");
    EXPECT_FALSE(fs::exists(data.path() + "/BodyDir/BodySave_3.data"));
}

TEST_F(RoomSafety, ACharacterWhoseFileCannotBeReadStaysInTheRoomFile) {
    SaveCharacter(1, "Ann");
    LocalDataManager::Instance().EnsureFolder("BodyDir");
    // A file cut off in the middle, not a missing one: the room tells the two apart, keeping the
    // entry here and dropping it further down.
    std::ofstream(data.path() + "/BodyDir/BodySave_2.data") << "{\"recordType\":\"LocalRoleData\",\"roleData\":[1,";
    WriteRoom({Item(RoomMoveType::Body, 0, 5, 5, 1), Item(RoomMoveType::Body, 0, 15, 15, 2),
               Item(RoomMoveType::Decorate, 30001, 0, 0)});
    OpenRoom();
    EXPECT_EQ(Placed().size(), 2u);
    CloseRoom();
    auto saved = SavedRoom();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->localRoomDataItems.size(), 3u);
    EXPECT_EQ(saved->localRoomDataItems[1].SaveNameID, 2) << "in its place in the order";
    EXPECT_EQ(saved->localRoomDataItems[1].posX, 15.f);
    // A character whose file is gone (deleted) is dropped, as before.
    fs::remove(data.path() + "/BodyDir/BodySave_1.data");
    fs::remove(data.path() + "/BodyDir/BodySave_1.data.bak");
    OpenRoom();
    CloseRoom();
    // Left are slot 2, still unreadable and still kept, and the decoration.
    EXPECT_EQ(SavedRoom()->localRoomDataItems.size(), 2u);
}

TEST_F(RoomSafety, APieceWithoutItsPictureIsLeftOutButKeptInTheRoomFile) {
    // The two without a picture stand between two that have one, so a kept piece that moved to the
    // start or end of the list would show in the order checked below.
    WriteRoom({Item(RoomMoveType::Decorate, 30001, 0, 0), Item(RoomMoveType::Decorate, 39999, 50, 60),
               Item(RoomMoveType::Chat, 49999, 70, 80, 0, "hello"), Item(RoomMoveType::Word, 50001, 10, 10)});
    LogCapture log(4096);
    OpenRoom();
    std::vector<int> shown;
    for (auto* m : Placed()) {
        shown.push_back(m->SaveDataID);
        EXPECT_TRUE(m->GetNode().GetComponent<engine::Image>()->sprite) << m->SaveDataID << " shows a blank box";
    }
    EXPECT_EQ(shown, (std::vector<int>{30001, 50001}));
    EXPECT_TRUE(log.Contains("room: saved piece 39999 has no picture"));
    EXPECT_TRUE(log.Contains("room: saved piece 49999 has no picture"));

    // Installed after the opening, so the record holds just what the close reports.
    auto events = InstallRecordingAnalytics();
    CloseRoom();
    std::vector<int> reported;  // "item_use" goes out for what the room shows
    for (const auto& e : *events)
        if (e.id == "item_use") reported.push_back(std::get<int>(e.params.at(1).second));
    EXPECT_EQ(reported, (std::vector<int>{30001, 50001}));
    auto saved = SavedRoom();
    ASSERT_TRUE(saved);
    std::vector<int> ids;
    for (const auto& item : saved->localRoomDataItems) ids.push_back(item.ID);
    EXPECT_EQ(ids, (std::vector<int>{30001, 39999, 49999, 50001})) << "kept in their place in the order";
    EXPECT_EQ(saved->localRoomDataItems[1].posX, 50.f);
    EXPECT_EQ(saved->localRoomDataItems[2].Text, "hello");

    // Clearing the room is the player's own wish: what was kept aside goes too.
    OpenRoom();
    panel->DeleteAll();
    CloseRoom();
    EXPECT_TRUE(SavedRoom()->localRoomDataItems.empty());
}

TEST_F(RoomSafety, LongSavedTextsComeBackWhole) {
    const std::string longText(10000, 'w');
    WriteRoom({Item(RoomMoveType::Chat, 40001, 0, 0, 0, longText)});
    OpenRoom();
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_EQ(Placed()[0]->Text()->GetText(), longText);
    CloseRoom();
    EXPECT_EQ(SavedRoom()->localRoomDataItems.at(0).Text, longText);
}

// What the room says as it opens names what happened to its file and to the dolls' files.
struct OpeningCase {
    const char* name;
    bool roomDamaged;        // the room file is garbage, with or without a last good copy
    bool roomCopy;           // a last good copy of the room is there
    bool dollDamaged;        // a placed doll's file is garbage (no copy)
    std::vector<int> notice;
};
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class RoomOpeningNotice : public RoomSafety, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RoomOpeningNotice, NamesWhatHappened) {
    const OpeningCase& c = GetParam();
    SaveCharacter(1, "Ann");
    SaveCharacter(2, "Bea");
    const auto items = std::vector<LocalRoomDataItem>{Item(RoomMoveType::Body, 0, 5, 5, 1), Item(RoomMoveType::Body, 0, 9, 9, 2),
                                                      Item(RoomMoveType::Decorate, 30001, 0, 0)};
    WriteRoom(items);
    if (c.roomCopy) WriteRoom(items);  // the first write is the copy now
    if (c.roomDamaged) std::ofstream(RoomFile()) << "{\"recordType\":\"LocalRoomData\",";
    if (c.dollDamaged) {
        fs::remove(data.path() + "/BodyDir/BodySave_2.data.bak");
        // Whole JSON of the right record type but without its character data, so reading fails on
        // content and not on syntax.
        std::ofstream(data.path() + "/BodyDir/BodySave_2.data") << "{\"recordType\":\"LocalRoleData\"}";
    }
    LogCapture quiet;
    OpenRoom();
    // The whole list is compared, so two troubles at once must give one toast: a room from its
    // copy with one unreadable doll says 13014 alone, not 13004 and 13011.
    EXPECT_EQ(toasts, c.notice);
    // Without a readable room or a copy nothing is placed. Otherwise the two dolls and the
    // decoration make 3, or 2 with one doll unreadable.
    const bool roomOpened = !c.roomDamaged || c.roomCopy;
    EXPECT_EQ(Placed().size(), roomOpened ? (c.dollDamaged ? 2u : 3u) : 0u);
}

// The last argument names the cases, as in "all_well". GoogleTest accepts only letters, digits and
// underscores there, so a name with a space would be rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomOpeningNotice,
    ::testing::Values(OpeningCase{"all_well", false, false, false, {}},
                      OpeningCase{"room_unreadable", true, false, false, {13003}},
                      OpeningCase{"room_from_copy_with_dolls", true, true, false, {13004}},
                      OpeningCase{"one_doll_unreadable", false, false, true, {13011}},
                      OpeningCase{"room_from_copy_and_one_doll_unreadable", true, true, true, {13014}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomSafety, AFailedSaveSaysWhetherTheFolderIsReadOnly) {
    // A full disk and an I/O error share one notice; a read-only file system and a denied
    // permission share the other.
    struct Case {
        int err;
        int notice;
    } cases[] = {{ENOSPC, 13006}, {EIO, 13006}, {EROFS, 13013}, {EACCES, 13013}};
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    for (const auto& c : cases) {
        toasts.clear();
        SetAtomicWriteFault(c.err);
        EXPECT_FALSE(panel->Save());
        SetAtomicWriteFault(0);
        EXPECT_TRUE(panel->Save());  // so the next failure is told again
        EXPECT_EQ(toasts, std::vector<int>{c.notice}) << std::strerror(c.err);
    }
}

TEST_F(RoomSafety, AFailedSaveIsToldOnce) {
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    SetAtomicWriteFault(ENOSPC);
    EXPECT_FALSE(panel->Save());
    // The second failure in a row adds no toast. After the good save in between, the next failure
    // counts as new, which brings the count from 1 to 2.
    EXPECT_FALSE(panel->Save());
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), 13006), 1);
    SetAtomicWriteFault(0);
    EXPECT_TRUE(panel->Save());
    SetAtomicWriteFault(ENOSPC);
    EXPECT_FALSE(panel->Save());
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), 13006), 2) << "told again after a good save";
}

}  // namespace

// Undo rebuilds the room from its look, which holds what was kept aside: the kept piece
// stays once, in its place in the order.
TEST_F(RoomSafety, UndoKeepsAPieceKeptAsideOnceInTheRoomFile) {
    WriteRoom({Item(RoomMoveType::Decorate, 30001, 0, 0), Item(RoomMoveType::Decorate, 39999, 50, 60)});
    OpenRoom();
    Step(3);
    auto* history = panel->panelTransform->GetComponent<RoomHistory>();
    ASSERT_TRUE(history);
    Tap({300, 1500});  // a gesture on the bare floor ends the opening's step
    // This is the step that the undo takes back, so 30002 must not be in the saved file.
    RoomData::Instance().RoomAllGridItem.at(30002)->OnClickItem();
    Step(2);
    ASSERT_TRUE(history->Undo());
    Step(2);
    CloseRoom();
    auto saved = SavedRoom();
    ASSERT_TRUE(saved);
    std::vector<int> ids;
    for (const auto& item : saved->localRoomDataItems) ids.push_back(item.ID);
    EXPECT_EQ(ids, (std::vector<int>{30001, 39999}));
}
