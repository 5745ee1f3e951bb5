// The character list: newest first, nickname rewrites, delete and edit, and the rebuilt figure.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "data/AtomicFile.h"
#include "data/CommonData.h"
#include "dressup/RoleItem.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "room/RoomCharacterFiles.h"
#include "room/RoomColor.h"
#include "support/test_world.h"

namespace {
// Walks the grid's direct children in order, so the result follows the order of the list on
// screen. Entries already marked destroyed are left out, which lets a test call this after a
// deletion without counting the removed one.
std::vector<std::string> ListedNames(RoomPanel& panel) {
    std::vector<std::string> names;
    for (auto& child : panel.CreateBodyGridTransform->Children())
        if (child->Name() == "RoomGridBodyItem" && !child->IsDestroyed())
            names.push_back(child->Find("InputField")->GetComponent<engine::InputField>()->GetText());
    return names;
}
}  // namespace

// The saving order and the slot order differ on purpose. Slots 1, 10 and 2 must come out as 10, 2,
// 1: ordering by time of writing, or comparing the numbers as text, would put "Second" on top
// instead.
TEST_F(RoomWorld, CharactersAreListedNewestFirst) {
    SaveCharacter(1, "First");
    SaveCharacter(10, "Third");
    SaveCharacter(2, "Second");
    OpenRoom();
    EXPECT_EQ(ListedNames(*panel), (std::vector<std::string>{"Third", "Second", "First"}));
}

// Slot 1 is the last file written here, so a list ordered by file time would show "Old renamed"
// first. The expected order holds because slot 2 is above slot 1, whatever was written last.
TEST_F(RoomWorld, RenamingACharacterKeepsItsPlaceInTheList) {
    SaveCharacter(1, "Old");
    SaveCharacter(2, "New");
    // The older character's file is rewritten last, as a nickname change does.
    SaveCharacter(1, "Old renamed");
    OpenRoom();
    EXPECT_EQ(ListedNames(*panel), (std::vector<std::string>{"New", "Old renamed"}));
}

TEST(SortNewestFirst, LaterFilesComeFirst) {
    std::vector<DatedFile> files{{"a", 1}, {"b", 3}, {"c", 2}, {"d", 3}};
    SortNewestFirst(files);
    // Entries "b" and "d" share the number 3, so the first two checks look at the number alone and
    // leave the order of equals open. The last two numbers are unique and can be checked by name.
    EXPECT_EQ(files[0].second, 3);
    EXPECT_EQ(files[1].second, 3);
    EXPECT_EQ(files[2].first, "c");
    EXPECT_EQ(files[3].first, "a");
}

// Only a name the game writes gives a slot: a renamed copy would otherwise be saved over the
// character whose slot its name seems to hold.
TEST(DatedFilesIn, OnlyTheGamesOwnFileNamesGiveASlot) {
    // Pairs a file name with the slot expected for it, where -1 stands for no slot. The bad names
    // vary one thing at a time: characters after the digits, no digits, another prefix, another
    // extension, or a suffix after the extension.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"BodySave_12.data", 12}, {"BodySave_3x.data", -1}, {"BodySave_3 .data", -1}, {"BodySave_.data", -1},
        {"Character7.data", -1},  {"BodySave_7.json", -1},  {"BodySave_8.data.old", -1}, {"data", -1},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) names.push_back(c.first);
    // The names are handed in, so the folder argument plays no part in these results. The whole
    // vector is compared: names without a slot stay in the result with -1, and the order of the
    // input is kept.
    EXPECT_EQ(DatedFilesIn("unused", names), (std::vector<DatedFile>(cases.begin(), cases.end())));
}

TEST_F(RoomWorld, UnreadableCharacterFilesAreNotListed) {
    SaveCharacter(1, "Mia");
    // An ofstream creates no folders and fails silently. Without the folder the bad file would
    // never be written, and the test would pass without testing anything.
    LocalDataManager::Instance().EnsureFolder("//BodyDir");
    // The name is a proper one for slot 9, so it is the content that must keep the file off the
    // list. The temporary stream closes at the end of the statement, which puts the bytes on disk
    // before the room opens.
    std::ofstream(data.path() + "/BodyDir/BodySave_9.data") << "garbage";
    OpenRoom();
    EXPECT_EQ(ListedNames(*panel), std::vector<std::string>{"Mia"});
}

TEST_F(RoomWorld, EveryNicknameChangeRewritesTheSaveFile) {
    // Starts with an empty nickname, so that after each key the stored name must equal exactly
    // what was typed so far.
    SaveCharacter(4, "");
    OpenRoom();
    auto* field = panel->CreateBodyGridTransform->Find("RoomGridBodyItem/InputField")->GetComponent<engine::InputField>();
    field->Focus();
    std::string typed;
    // Sends one key at a time and reads the file back after each: "L", "Lu", "Lun", "Luna". A save
    // made just once at the end of the edit would fail on the first round.
    for (const char* key : {"L", "u", "n", "a"}) {
        field->OnTextInput(key);
        typed += key;
        auto record = LocalDataManager::Instance().ReadData<LocalRoleData>("BodyDir/BodySave_4.data");
        // Must be an ASSERT, as the next lines dereference the record.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->NickName, typed);
        EXPECT_EQ(record->roleData.size(), 4u) << "the rest of the record is kept";
    }
}

TEST_F(RoomWorld, DeletedCharacterStaysInTheRoomUntilTheNextOpening) {
    SaveCharacter(2, "Mia");
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    entry->GetComponent<engine::Button>()->Click();
    // Placing the character already asks for one interstitial.
    EXPECT_EQ(inserts, 1);
    ASSERT_EQ(Placed().size(), 1u);
    LocalDressDraft draft;  // an unfinished edit of hers
    // Both slot fields name character 2, which ties the draft to the character about to be
    // deleted.
    draft.SaveNameID = draft.editSlot = 2;
    // Asserted because the later check that the draft file is gone would also hold if it had never
    // been written.
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(draft, LocalDressDraft::kStem));
    entry->Find("Delete")->GetComponent<engine::Button>()->Click();
    Step();
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/BodyDir/BodySave_2.data"));
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/" + LocalDressDraft::FileOf(2))) << "her draft goes with her";
    EXPECT_TRUE(ListedNames(*panel).empty());
    EXPECT_EQ(Placed().size(), 1u) << "the placed copy stays for now";
    CloseRoom();
    // The room is built anew on opening. With slot 2's file gone, neither the placed copy nor the
    // list entry may come back.
    OpenRoom();
    EXPECT_TRUE(Placed().empty());
    EXPECT_TRUE(ListedNames(*panel).empty());
}

TEST_F(RoomWorld, EditLeavesTheRoomForTheDressPanelInEditMode) {
    SaveCharacter(6, "Mia");
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    entry->GetComponent<engine::Button>()->Click();  // the character stands in the room
    ASSERT_EQ(inserts, 1);
    bool roomGoneFirst = false;
    // Replaces the link with a handler that notes, at the moment of the call, whether the panel is
    // already gone. Looking at the panel after the click could not tell which came first. The
    // handler fills dressOpens itself, since the check below reads it.
    Links().openDress = [&](int mode, int id) {
        roomGoneFirst = panel == nullptr;
        dressOpens.push_back({mode, id});
    };
    // This click closes the room, so neither entry nor anything else taken from the panel may be
    // used after it.
    entry->Find("Edit")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(panel, nullptr);
    EXPECT_TRUE(roomGoneFirst) << "the room closes (and saves) before the dress panel opens";
    // Mode 1 with ID 6, the slot the character was saved under.
    EXPECT_EQ(dressOpens, (std::vector<std::pair<int, int>>{{1, 6}}));
    EXPECT_EQ(inserts, 2) << "leaving for the dress panel asks for an interstitial";
    auto room = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(room) << "closing saved the room";
    // The single item is the copy placed before the edit. The size is asserted first because the
    // next lines index into the vector.
    ASSERT_EQ(room->localRoomDataItems.size(), 1u);
    EXPECT_EQ(room->localRoomDataItems[0].type, RoomMoveType::Body);
    EXPECT_EQ(room->localRoomDataItems[0].SaveNameID, 6);
}

TEST_F(RoomWorld, EachPlacedCharacterStepsTheCascade) {
    SaveCharacter(3, "Mia");
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>();
    // The same entry is clicked twice, so both dolls come from one saved character and differ in
    // where they land.
    entry->Click();
    entry->Click();
    auto placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    // The second copy stands beside the first, not on it.
    const engine::Rect a = placed[0]->GetNode().ScreenRect(), b = placed[1]->GetNode().ScreenRect();
    // Two rectangles are apart when one ends before the other begins on at least one axis. Edges
    // that just touch count as apart.
    EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y)
        << "the second doll stands on the first";
    // The cascade position is kept in the game data, and two placements must leave it at 20.
    EXPECT_EQ(CommonData::Instance().GameData().RoomPos(), 20);
    EXPECT_EQ(placed[1]->moveType, RoomMoveType::Body);
    // The second copy still points at slot 3: placing a character again makes no new save.
    EXPECT_EQ(placed[1]->SaveDataID, 3);
}

// A placed character plays its animated items' frames; its small figure in the list holds still.
TEST_F(RoomWorld, PlacedCharacterAnimatesAndTheListFigureDoesNot) {
    const int star = 1506;  // three frames, 0.15 s apart, in the shipped table
    ASSERT_NE(CommonData::Instance().DressTableData().find(star), nullptr);
    // The items become layers in this order, so layer 0 is 101 and layer 1 is the animated item
    // read below.
    SaveCharacter(1, "Mia", {101, star});
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    entry->GetComponent<engine::Button>()->Click();
    auto& placed = Placed().at(0)->GetNode();
    ASSERT_EQ(placed.ChildCount(), 2u);
    engine::Node* figure = entry->Find("Player")->Child(0);
    ASSERT_TRUE(figure && figure->ChildCount() == 2u);
    std::set<std::string> placedFrames, listFrames;
    // One round of the animation lasts 3 x 0.15 = 0.45 s, and the 60 steps have to cover it for
    // all three names to turn up. Collecting the names in sets makes the exact step of each change
    // irrelevant.
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        placedFrames.insert(placed.Child(1)->GetComponent<engine::Image>()->SpriteName());
        listFrames.insert(figure->Child(1)->GetComponent<engine::Image>()->SpriteName());
    }
    EXPECT_EQ(placedFrames, (std::set<std::string>{"1506", "1506_1", "1506_2"}));
    EXPECT_EQ(listFrames, std::set<std::string>{"1506"});
}

// The rebuilt figure: saved order, hair tint, untinted light, hand line in the body colour.
TEST_F(RoomWorld, CharacterIsRebuiltWithItsColoursInSavedOrder) {
    auto& table = CommonData::Instance().DressTableData();
    int hair = 0, hand = 0;
    // Takes the first front hair and the first hand item whose ID does not end in 01. For 1601,
    // 1601 % 100 is 1, so it is passed over and the hand found here differs from the 1601 added by
    // name below.
    for (auto& [id, row] : table) {
        if (!hair && row.BigEquipTypeID == BigEquipType::FrontHair && id % 100 != 1) hair = id;
        if (!hand && row.BigEquipTypeID == BigEquipType::Package && id % 100 != 1) hand = id;
    }
    // Zero means the table had no such row, and the layers below would then be meaningless.
    ASSERT_TRUE(hair && hand);
    // 1601 is a hand item drawn without a line picture.
    SaveCharacter(1, "Mia", {101, hair, 99999, hand, 1601});
    OpenRoom();
    panel->CreateBodyGridTransform->Find("RoomGridBodyItem")->GetComponent<engine::Button>()->Click();
    auto& role = Placed().at(0)->GetNode();
    // Five IDs were saved and 99999 is dropped, so the layers are 0: 101, 1: hair, 2: hand, 3:
    // 1601. The later layers move up by one and no gap is left, which the indices below rely on.
    ASSERT_EQ(role.ChildCount(), 4u) << "unknown IDs are skipped";
    auto* hairImage = role.Child(1)->GetComponent<engine::Image>();
    EXPECT_EQ(hairImage->SpriteName(), std::to_string(hair));
    EXPECT_EQ(hairImage->color, *ParseHtmlColor("#3366CC"));
    // The child count is looked at first, so that a missing overlay fails the assertion that
    // follows and is not dereferenced.
    auto* light = role.Child(1)->ChildCount() ? role.Child(1)->Child(0)->GetComponent<engine::Image>() : nullptr;
    ASSERT_TRUE(light) << "hair layers get a light overlay";
    EXPECT_EQ(light->SpriteName(), std::to_string(hair) + "light");
    EXPECT_TRUE(light->enabled);
    // White is the neutral tint: the light must not take on the hair colour of its parent layer.
    EXPECT_EQ(light->color, engine::Color::White());
    auto* line = role.Child(2)->ChildCount() ? role.Child(2)->Child(0)->GetComponent<engine::Image>() : nullptr;
    ASSERT_TRUE(line) << "hand items get a line overlay";
    EXPECT_EQ(line->SpriteName(), std::to_string(hand) + "line");
    EXPECT_TRUE(line->enabled);
    auto* body = CommonData::Instance().BodyColor.find(2);
    ASSERT_TRUE(body);
    // The table stores the colour without a leading hash, and ParseHtmlColor refuses such a
    // string, so the hash is added here.
    EXPECT_EQ(line->color, *ParseHtmlColor("#" + body->colorLabel));
    EXPECT_EQ(role.Child(2)->GetComponent<engine::Image>()->color, engine::Color::White()) << "the hand itself is not tinted";
    auto* missing = role.Child(3)->ChildCount() ? role.Child(3)->Child(0)->GetComponent<engine::Image>() : nullptr;
    ASSERT_TRUE(missing) << "every hand layer gets its overlay";
    // Item 1601 gets an overlay node like the other hand item, but there is no picture to put in
    // it.
    EXPECT_FALSE(missing->sprite);
    EXPECT_FALSE(missing->enabled) << "a missing overlay picture leaves it off";
    EXPECT_EQ(role.Child(0)->ChildCount(), 0u) << "the body gets no overlay";
}

// The placed character plays its animated items as the dress screen does; the list's small
// figure of the same character stands still.
TEST_F(RoomWorld, PlacedCharacterAnimatesItsItemsAndTheListFigureStandsStill) {
    const auto* row = CommonData::Instance().DressTableData().find(1506);
    // Makes sure the table still describes 1506 as animated with more than one frame. Otherwise
    // the checks below would fail for a reason that has nothing to do with the room.
    ASSERT_TRUE(row && row->aminType != AnimType::None && row->num_frames > 1);
    SaveCharacter(1, "Mia", {101, 1506});
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    entry->GetComponent<engine::Button>()->Click();
    auto& role = Placed().at(0)->GetNode();
    ASSERT_EQ(role.ChildCount(), 2u);
    EXPECT_FALSE(role.Child(0)->GetComponent<RoleItem>()) << "a still item is not animated";
    auto* anim = role.Child(1)->GetComponent<RoleItem>();
    ASSERT_TRUE(anim) << "animated through the dressed character's own item";
    EXPECT_EQ(anim->m_table.ID, 1506);
    auto* figure = entry->Find("Player/RoomGridRole");
    ASSERT_TRUE(figure && figure->ChildCount() == 2u);
    // The list figure has the same two layers but no RoleItem on the second, and that component is
    // what drives the frames.
    EXPECT_FALSE(figure->Child(1)->GetComponent<RoleItem>());

    // Both images are fetched once, before the loop: a frame change swaps the sprite on the same
    // image.
    auto* placedLayer = role.Child(1)->GetComponent<engine::Image>();
    auto* figureLayer = figure->Child(1)->GetComponent<engine::Image>();
    std::set<std::string> placedShown, figureShown;
    for (int i = 0; i < 180; ++i) {
        Step();
        placedShown.insert(placedLayer->SpriteName());
        figureShown.insert(figureLayer->SpriteName());
    }
    EXPECT_EQ(placedShown, (std::set<std::string>{"1506", "1506_1", "1506_2"}));
    EXPECT_EQ(figureShown, std::set<std::string>{"1506"});
}

TEST(ParseHtmlColor, AcceptsHashedHexOnly) {
    // Six digits are read as three pairs: FF is 255, 00 is 0 and 80 is 128.
    EXPECT_EQ(*ParseHtmlColor("#FF0080"), engine::Color::Bytes(255, 0, 128));
    // Eight digits carry alpha in the last pair, 40 being 64. Lower-case digits are accepted too.
    EXPECT_EQ(ParseHtmlColor("#ff008040")->a, engine::Color::Bytes(0, 0, 0, 64).a);
    // In turn: nothing at all, a hash without digits, digits without a hash, four digits, and
    // letters that are not hexadecimal.
    for (const char* bad : {"", "#", "FF0080", "#FF00", "#GG0000"}) EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
}

// The file name is the slot renaming writes to; a name that is no usable slot (a copy under
// another name, a number past the slot range) keeps the slot the file holds.
TEST_F(RoomWorld, RenamingWritesTheSlotTheFileNameGivesOrElseTheOneItHolds) {
    namespace fs = std::filesystem;
    // Gives the name the file is put under and the slot the rename must write to. 5000000000 does
    // not fit in 32 bits, and 0 is a number but no usable slot, so both fall back to the 4 in the
    // file.
    struct { const char* file; int slot; } cases[] = {
        {"BodySave_1.data", 1}, {"Mia copy.data", 4}, {"BodySave_0.data", 4}, {"BodySave_5000000000.data", 4}};
    for (auto c : cases) {
        SCOPED_TRACE(c.file);
        // Empties the folder between cases. A file left by the previous case would be listed as
        // well, and Find could then return its entry.
        fs::remove_all(data.path() + "/BodyDir");
        SaveCharacter(4, "Mia");  // the file holds slot 4
        // Changes the name on disk and leaves the content alone, so name and content now disagree
        // about the slot.
        fs::rename(data.path() + "/BodyDir/BodySave_4.data", data.path() + "/BodyDir/" + c.file);
        OpenRoom();
        auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
        ASSERT_TRUE(entry);
        entry->Find("InputField")->GetComponent<engine::InputField>()->SetText("Zoe");
        const std::string slotFile = "BodyDir/BodySave_" + std::to_string(c.slot) + ".data";
        auto renamed = LocalDataManager::Instance().ReadData<LocalRoleData>(slotFile);
        // In the last three cases the move left no file for slot 4, so finding one proves the
        // rename wrote it. In the first case the file was there already, and the nickname check
        // below decides.
        ASSERT_TRUE(renamed) << "the rename went to another slot than " << slotFile;
        EXPECT_EQ(renamed->NickName, "Zoe");
        CloseRoom();
    }
}

// A name that cannot be written says so once per run of failures, and the name typed stays.
TEST_F(RoomWorld, ANameThatCannotBeWrittenIsToldOnceUntilAWriteWorksAgain) {
    SaveCharacter(1, "Mia");
    OpenRoom();
    auto* entry = panel->CreateBodyGridTransform->Find("RoomGridBodyItem");
    ASSERT_TRUE(entry);
    auto* field = entry->Find("InputField")->GetComponent<engine::InputField>();
    // Reads the file anew on every call, so it shows what is on disk and not what the field holds.
    // It dereferences without a check and so needs slot 1's file to exist.
    auto stored = [] { return LocalDataManager::Instance().ReadData<LocalRoleData>("BodyDir/BodySave_1.data")->NickName; };
    // From here on atomic writes fail as they would on a full disk.
    SetAtomicWriteFault(ENOSPC);
    field->SetText("Zo");
    field->SetText("Zoe");
    // Two writes failed in a row but one toast was shown.
    EXPECT_EQ(toasts, std::vector<int>{13007});
    // The failed writes left the earlier file whole.
    EXPECT_EQ(stored(), "Mia");
    SetAtomicWriteFault(0);
    // This write succeeds and ends the run of failures, so the next failure is told again.
    field->SetText("Zoey");
    EXPECT_EQ(stored(), "Zoey");
    SetAtomicWriteFault(ENOSPC);
    field->SetText("Zoe");
    // Lifted before the room closes, so that closing can save and the fault does not leak into
    // later tests.
    SetAtomicWriteFault(0);
    EXPECT_EQ(toasts, (std::vector<int>{13007, 13007})) << "a new failure after a write that worked";
    CloseRoom();
}
