// The room catalogue: lists, tabs, entries, their video locks and what a tap does.
#include <algorithm>

#include <gmock/gmock.h>

#include "support/recording_analytics.h"
#include "support/scene_input.h"
#include <fstream>

#include "engine/ui/Button.h"
#include "support/test_world.h"

namespace {
// A hidden list still exists and differs only in the alpha of its canvas group, so visibility is
// read from there. A missing list or group counts as not visible.
bool Visible(const RoomVerticalItem* list) { return list && list->canvasGroup && list->canvasGroup->alpha == 1; }
}  // namespace

TEST_F(RoomWorld, BuildsOneListAndTabPerCategoryWithTheBodyListHoldingCharacters) {
    // Saved before the room opens, so the body list has a character to show when it is built.
    SaveCharacter(1, "Mia");
    OpenRoom();
    auto& data = RoomData::Instance();
    size_t categories = CommonData::Instance().RoomPath.size();
    EXPECT_EQ(data.RoomVerticalGroup.size(), categories);
    EXPECT_EQ(data.RoomHorizontal.size(), categories);
    EXPECT_EQ(panel->VerticalParent->ChildCount(), categories);
    EXPECT_EQ(panel->HorizontalParent->ChildCount(), categories);
    int bodyLists = 0;
    // Adds 1 for each child with the body template's name, so the total is the number of body
    // lists.
    for (auto& child : panel->VerticalParent->Children()) bodyLists += child->Name() == "RoomBodyVerticalItem";
    EXPECT_EQ(bodyLists, 1);
    auto* body = data.Vertical(RoomMoveType::Body);
    ASSERT_TRUE(body);
    // The panel keeps a second pointer to the body list's content node, and both must lead to the
    // same node.
    EXPECT_EQ(panel->CreateBodyGridTransform.get(), body->CreateTransform.get());
    EXPECT_TRUE(body->CreateTransform->Find("RoomGridBodyItem"));
    EXPECT_TRUE(Visible(body)) << "Body is the open category";
    EXPECT_FALSE(Visible(data.Vertical(RoomMoveType::Decorate)));
}

// Entries are built 25 a frame, with a wait before the 1st, 26th, 51st...
class EntryFrames : public RoomWorld, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(EntryFrames, TakesOneFramePerTwentyFiveRows) {
    auto [rows, frames] = GetParam();
    // Must outlive the room's loading, since the table is read from this directory while the test
    // runs.
    TempDir assets;
    std::filesystem::create_directories(assets.path() + "/resources/Table");
    std::ofstream table(assets.path() + "/resources/Table/deploy_room.txt");
    table << "[\n";
    // IDs run 30001 to 30040, then jump to 30101: row 39 gets 30040, row 40 gets 30101 and row 59
    // gets 30120. They have to be distinct, because entries are stored by ID and a duplicate would
    // leave the count short of rows. The last row is written without a comma to keep the JSON
    // valid.
    for (int i = 0; i < rows; ++i)
        table << "{\"ID\": " << 30001 + (i % 40) + (i / 40) * 100 << ", \"categoryId\": 3}" << (i + 1 < rows ? ",\n" : "\n");
    table << "]\n";
    // Closing flushes the rows to disk before the table is loaded.
    table.close();
    TableManager::Instance().SetAssetsDir(assets.path());

    // Opened directly, with the test calling Step() itself, so the entries can be counted between
    // frames.
    panel = RoomPanel::OpenOn(*host, *layer);
    auto& all = RoomData::Instance().RoomAllGridItem;
    int waited = 0;
    // With 60 rows the sizes seen before each step are 0, 25 and 50, and the third step brings 60,
    // so waited ends at 3. The limit of 10 ends the loop if entries stop arriving.
    while (all.size() < static_cast<size_t>(rows) && waited < 10) {
        EXPECT_EQ(all.size(), static_cast<size_t>(std::min(rows, waited * 25)));
        Step();
        ++waited;
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(rows));
    EXPECT_EQ(waited, frames);
}

// Pairs of rows and expected frames. 25 fills one batch exactly, 26 spills a single row into a
// second frame, and 60 ends on a partly filled third.
INSTANTIATE_TEST_SUITE_P(Rows, EntryFrames, ::testing::Values(std::pair{25, 1}, std::pair{26, 2}, std::pair{60, 3}));

TEST_F(RoomWorld, OpenTabSwitchesListsAndAsksForAnInterstitial) {
    OpenRoom();
    auto& data = RoomData::Instance();
    data.Horizontal(RoomMoveType::Decorate)->OnClickItem();
    EXPECT_EQ(data.currentOpenGroup, RoomMoveType::Decorate);
    EXPECT_TRUE(Visible(data.Vertical(RoomMoveType::Decorate)));
    EXPECT_FALSE(Visible(data.Vertical(RoomMoveType::Body)));
    // Switching to an unlocked tab asks for one interstitial under this label and shows no
    // rewarded video.
    EXPECT_EQ(insertLabels, std::vector<std::string>{"DIYPanel"});
    EXPECT_EQ(videos, 0);
    auto* tab = data.Horizontal(RoomMoveType::Decorate);
    EXPECT_EQ(tab->select->color.a, 1);
    EXPECT_EQ(tab->bg->color.a, 0);
    EXPECT_EQ(data.Horizontal(RoomMoveType::Body)->select->color.a, 0);
    // The open tab's icon steps left, the others sit to the right.
    EXPECT_EQ(tab->Show->GetNode().LocalPosition().xy(), (engine::Vec2{-12, 0}));
    EXPECT_EQ(data.Horizontal(RoomMoveType::Body)->Show->GetNode().LocalPosition().xy(), (engine::Vec2{6.5f, 0}));
}

TEST_F(RoomWorld, LockedTabOpensOnlyAfterAPaidVideoAndStaysOpenAfterARestart) {
    OpenRoom();
    auto& data = RoomData::Instance();
    auto* word = data.Horizontal(RoomMoveType::Word);
    ASSERT_TRUE(word) << "the word tab is the locked one in the shipped table";
    EXPECT_TRUE(GroupShown(word->mtans->Find("ads")));

    // The video plays but does not pay: it is counted, yet the tab stays locked, Body stays open
    // and no interstitial is requested.
    videosPay = false;
    word->OnClickItem();
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(data.currentOpenGroup, RoomMoveType::Body);
    EXPECT_TRUE(insertLabels.empty());

    videosPay = true;
    auto events = InstallRecordingAnalytics();
    word->OnClickItem();
    EXPECT_EQ(data.currentOpenGroup, RoomMoveType::Word);
    EXPECT_TRUE(GroupHidden(word->mtans->Find("ads")));
    // Parameters are compared as a whole, so an item_get with an extra, missing or different
    // parameter would not be counted.
    auto got = std::count_if(events->begin(), events->end(), [](const auto& e) {
        return e.id == "item_get" && e.params == EventParams{{"item_type1", 1}, {"item_type3", int(RoomMoveType::Word)}};
    });
    EXPECT_EQ(got, 1) << "the paid tab sends item_get";

    CloseRoom();
    Restart();
    OpenRoom();
    // The earlier pointer belonged to the closed room, so the tab is looked up again in the
    // rebuilt one.
    auto* again = RoomData::Instance().Horizontal(RoomMoveType::Word);
    EXPECT_TRUE(GroupHidden(again->mtans->Find("ads")));
    again->OnClickItem();
    // The count is still 2 from before the restart: one unpaid video and one paid.
    EXPECT_EQ(videos, 2) << "no second video once unlocked";
    EXPECT_EQ(RoomData::Instance().currentOpenGroup, RoomMoveType::Word);
}

// Guards the gone-screen branch of the entry and tab rewards: a video that pays after the
// room closed still stores the unlock, sends "item_get" and counts a single unlock.
TEST_F(RoomWorld, RewardPaidAfterTheRoomClosedStillCountsAndIsReported) {
    OpenRoom();
    auto events = InstallRecordingAnalytics();
    // Rewards are now held in heldRewards instead of being paid at once, so the test can run them
    // after the room has closed.
    videosLater = true;
    RoomData::Instance().RoomAllGridItem.at(20006)->OnClickItem();
    RoomData::Instance().Horizontal(RoomMoveType::Word)->OnClickItem();
    ASSERT_EQ(heldRewards.size(), 2u);
    CloseRoom();
    // Drops whatever opening and closing the room sent, so the two events checked below can come
    // only from the rewards.
    events->clear();
    for (auto& reward : heldRewards) reward();
    auto& game = CommonData::Instance().GameData();
    EXPECT_THAT(game.GetRoomItem(), ::testing::Contains(20006));
    EXPECT_THAT(game.GetUnlockBgBigTypeList(), ::testing::Contains(int(RoomMoveType::Word)));
    // Two rewards ran but one unlock is counted: the entry adds to this number, the tab does not.
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 1);
    EXPECT_TRUE(rewards.empty()) << "no reward window without its screen";
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0].id, "item_get");
    // Events follow the order of the taps, so the entry's comes first. Its item_id holds the
    // category number as a float, not the entry's own ID 20006.
    EXPECT_EQ((*events)[0].params, (EventParams{{"item_type1", 1}, {"item_id", float(int(RoomMoveType::Bg))},
                                                {"item_type2", RoomMoveTypeName(RoomMoveType::Bg)}}));
    EXPECT_EQ((*events)[1].id, "item_get");
    EXPECT_EQ((*events)[1].params, (EventParams{{"item_type1", 1}, {"item_type3", int(RoomMoveType::Word)}}));
}

TEST_F(RoomWorld, LockedEntryKeepsItsBadgeUntilItsVideoPaidOnce) {
    OpenRoom();
    auto* entry = RoomData::Instance().RoomAllGridItem.at(20006).get();
    ASSERT_TRUE(entry->isAdsItem);
    EXPECT_TRUE(GroupShown(entry->AdsIcon()));
    // Remembered so the test can tell later that paying for the entry left the background alone.
    int bg = panel->BGID();

    videosPay = false;
    entry->OnClickItem();
    EXPECT_TRUE(entry->isAdsItem);
    CloseRoom();
    Restart();
    OpenRoom();
    // Fetched again after reopening, because the raw pointer from before referred to an entry of
    // the closed room.
    entry = RoomData::Instance().RoomAllGridItem.at(20006).get();
    EXPECT_TRUE(GroupShown(entry->AdsIcon())) << "still locked after a restart";

    videosPay = true;
    auto events = InstallRecordingAnalytics();
    // This tap only pays for the unlock: the badge goes and the reward window opens, but the
    // background stays. Applying the entry takes another tap.
    entry->OnClickItem();
    EXPECT_TRUE(GroupHidden(entry->AdsIcon()));
    EXPECT_EQ(panel->BGID(), bg) << "the reward does not apply the entry";
    EXPECT_EQ(rewards, (std::vector<std::pair<int, int>>{{2, 20006}}));
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 1);
    auto gets = std::count_if(events->begin(), events->end(), [](const auto& e) {
        return e.id == "item_get" && e.params == EventParams{{"item_type1", 1}, {"item_id", float(int(RoomMoveType::Bg))},
                                                             {"item_type2", RoomMoveTypeName(RoomMoveType::Bg)}};
    });
    EXPECT_EQ(gets, 1) << "the paid entry sends item_get";

    CloseRoom();
    Restart();
    OpenRoom();
    entry = RoomData::Instance().RoomAllGridItem.at(20006).get();
    EXPECT_FALSE(entry->isAdsItem);
    EXPECT_TRUE(GroupHidden(entry->AdsIcon()));
    // Now that the entry is unlocked, the same call applies it, and the background changes to
    // 20006.
    entry->OnClickItem();
    EXPECT_EQ(panel->BGID(), 20006);
}

// What a tap on an unlocked entry does, by category.
struct TapCase {
    int id;
    const char* placedFrom;  // "" when nothing is placed
};

class EntryTap : public RoomWorld, public ::testing::WithParamInterface<TapCase> {};

TEST_P(EntryTap, PlacesFromTheRightTemplateOrChangesTheBackground) {
    OpenRoom();
    auto tc = GetParam();
    RoomData::Instance().RoomAllGridItem.at(tc.id)->OnClickItem();
    auto placed = Placed();
    // A background entry places no item, so the test ends here; the checks below need placed[0].
    if (std::string(tc.placedFrom).empty()) {
        EXPECT_TRUE(placed.empty());
        EXPECT_EQ(panel->BGID(), tc.id);
        return;
    }
    // ASSERT rather than EXPECT, since indexing an empty list below would be undefined behaviour.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetNode().Name(), tc.placedFrom);
    EXPECT_EQ(placed[0]->SaveDataID, tc.id);
    auto* image = placed[0]->image.get();
    ASSERT_TRUE(image && image->sprite);
    // The item takes its width from the sprite that was loaded, so the expected value is read from
    // the sprite rather than fixed here.
    EXPECT_EQ(placed[0]->GetNode().Size().x, static_cast<float>(image->sprite->Width()));
}

// One entry from each of four categories: 20003 changes the background, 30001 and 50001 share the
// RoomItem template, and 40001 has its own, RoomChatItem.
INSTANTIATE_TEST_SUITE_P(Categories, EntryTap,
                         ::testing::Values(TapCase{20003, ""}, TapCase{30001, "RoomItem"},
                                           TapCase{40001, "RoomChatItem"}, TapCase{50001, "RoomItem"}));

TEST_F(RoomWorld, TiledBackgroundsTileAndUnknownOnesAreIgnored) {
    OpenRoom();
    auto* bg = panel->panelTransform->Find("BG")->GetComponent<engine::Image>();
    panel->SetBGID(20009);
    EXPECT_EQ(bg->type, engine::Image::Type::Tiled);
    // Chosen right after a tiled background, so the image type must be set back to Simple; left
    // alone, it would keep tiling.
    panel->SetBGID(20002);
    EXPECT_EQ(bg->type, engine::Image::Type::Simple);
    EXPECT_EQ(bg->SpriteName(), "20002");
    // No background has this ID, so both the stored ID and the sprite must stay at 20002.
    panel->SetBGID(99999);
    EXPECT_EQ(panel->BGID(), 20002);
    EXPECT_EQ(bg->SpriteName(), "20002");
}

TEST_F(RoomWorld, TheBackgroundOnShowIsFramedSelectedInItsList) {
    // Every background entry's frame: which ones show the selected look.
    auto selected = [] {
        // Collects all framed entries rather than checking one, so comparing with a single ID also
        // shows that the previous background lost its frame.
        std::vector<int> ids;
        for (auto& [id, entry] : RoomData::Instance().RoomAllGridItem)
            if (entry->m_table.categoryId == RoomMoveType::Bg && entry->image->SpriteName() == "item_frame_on")
                ids.push_back(id);
        return ids;
    };
    OpenRoom();
    const int first = panel->BGID();
    EXPECT_EQ(selected(), std::vector<int>{first}) << "the room opens on its background, framed";
    RoomData::Instance().RoomAllGridItem.at(20003)->OnClickItem();
    EXPECT_EQ(selected(), std::vector<int>{20003});
    panel->SetBGID(99999);
    EXPECT_EQ(selected(), std::vector<int>{20003}) << "an unknown background changes nothing";
    EXPECT_EQ(RoomData::Instance().RoomAllGridItem.at(30001)->image->SpriteName(), "item_frame_off")
        << "furniture entries keep their plain frame";
    // Reopening builds the entries anew, so the frame has to be derived from the saved background,
    // not carried over from the tap.
    CloseRoom();
    OpenRoom();
    EXPECT_EQ(selected(), std::vector<int>{20003}) << "the saved background, framed again";
}

TEST_F(RoomWorld, AddButtonSavesTheRoomAndStartsANewCharacter) {
    OpenRoom();
    RoomData::Instance().RoomAllGridItem.at(30001)->OnClickItem();
    // Any nonzero value would do: it makes the reset to 0 below visible.
    CommonData::Instance().currentSaveID = 5;
    // The click closes the room and clears panel, so nothing after this line may go through it.
    panel->CreateBodyGridTransform->Find("AddBG/Add")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(panel, nullptr) << "the room closed";
    EXPECT_EQ(CommonData::Instance().currentSaveID, 0);
    EXPECT_EQ(dressOpens, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(EventTempData::Instance().CreateNewPlayerNum(), 1);
    // Read back from storage, as the room is gone. The single item is the piece of furniture
    // placed by the tap on 30001, which shows that the room was saved on the way out.
    auto saved = LocalDataManager::Instance().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->localRoomDataItems.size(), 1u);
}
