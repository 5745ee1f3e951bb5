// The click rule, the clear items, the video locks of items and tabs and their persistence.
#include "support/recording_analytics.h"
#include "support/scene_input.h"
#include <algorithm>

#include <gmock/gmock.h>

#include "dress_fixture.h"
#include "dressup/DressHorizontalItem.h"
#include "dressup/RoleItem.h"
#include "engine/ui/Feedback.h"

namespace {

using CatalogueTest = DressFixture;

TEST_F(CatalogueTest, ClickWearsAtTheEndOfTheFrameAndASecondClickTakesOffAFrameLater) {
    // A click is only noted here; the clothes change when the frame ends. The tests that click
    // therefore step frames, while those using CreateByData can check at once.
    DressItemMgr::Instance().OnClickDressItem(Item(802));
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), nullptr) << "nothing before the end of the frame";
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), Item(802));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{802}));
    EXPECT_FALSE(Item(801)->IsSelectedLook()) << "the clear item shows not-worn";

    DressItemMgr::Instance().OnClickDressItem(Item(802));
    // Taking off has two steps: after the first frame the item looks unselected, and one frame
    // later it leaves its group and the character's list.
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), Item(802)) << "still in its group for one frame";
    EXPECT_FALSE(Item(802)->IsSelectedLook());
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), nullptr);
    EXPECT_TRUE(role_->WornIds().empty());
    EXPECT_TRUE(Item(801)->IsSelectedLook()) << "an emptied category shows its clear item worn";
}

// The picked piece is drawn settling onto the doll, then rests at its size.
TEST_F(CatalogueTest, APickedPieceSettlesOntoTheDoll) {
    DressItemMgr::Instance().OnClickDressItem(Item(802));
    Frames(1);
    RoleItem* worn = DressData::Instance().RoleItemDict()[802];
    ASSERT_TRUE(worn);
    engine::Node& n = worn->GetNode();
    // The settling is a draw scale that starts above 1, so the piece is drawn larger than it will
    // rest.
    EXPECT_GT(n.DrawScale(), 1.f);
    // The settle time in frames at 60 a second, plus two to cover the fraction cut off by int.
    Frames(int(engine::kSettleSeconds * 60) + 2);
    EXPECT_EQ(n.DrawScale(), 1.f);
    EXPECT_EQ(n.rect().localScale, (engine::Vec3{1, 1, 1}));
}

TEST_F(CatalogueTest, BodyCannotBeClickedOffAndAnotherBodyReplacesItAFrameLater) {
    DressItemMgr::Instance().OnClickDressItem(Item(101));
    Frames(1);
    DressItemMgr::Instance().OnClickDressItem(Item(101));
    // Longer than the two frames a take-off needs, so a removal that merely came late would still
    // be caught.
    Frames(3);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{101}));

    DressItemMgr::Instance().OnClickDressItem(Item(102));
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Body, 1), nullptr) << "old body off, new one waits a frame";
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Body, 1), Item(102));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{102}));
    // The skin colour follows the body: 102 brings colour 2.
    EXPECT_EQ(role_->BodyColorID(), 2);
}

TEST_F(CatalogueTest, AnotherCoatReplacesTheWornOneAFrameLater) {
    DressItemMgr::Instance().OnClickDressItem(Item(802));
    Frames(1);
    DressItemMgr::Instance().OnClickDressItem(Item(803));
    // A replacement also takes two frames. The slot is empty in between, so code that reads the
    // worn items after one frame sees neither coat.
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), nullptr) << "old coat off, new one waits a frame";
    EXPECT_FALSE(Item(802)->IsSelectedLook());
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), Item(803));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{803}));
    EXPECT_FALSE(Item(802)->IsSelectedLook());
    EXPECT_TRUE(Item(803)->IsSelectedLook());
    EXPECT_FALSE(Item(801)->IsSelectedLook()) << "the category is not empty";
}

// The panel opens with every category cleared (clear items worn, no groups yet).
TEST_F(CatalogueTest, TheFirstItemOfAClearedCategoryUnselectsItsClearItemButABodyKeepsItsLook) {
    DressItemMgr::Instance().ClearByType(BigEquipType::Coat);
    // Sets the start of the test: if the clear item did not look worn here, the check for it being
    // unselected later would prove nothing.
    ASSERT_TRUE(Item(801)->IsSelectedLook());
    DressItemMgr::Instance().OnClickDressItem(Item(802));
    Frames(1);
    DressItemMgr::Instance().OnClickDressItem(Item(101));  // the body category's row 101 is a body
    Frames(1);
    EXPECT_FALSE(Item(801)->IsSelectedLook());
    EXPECT_TRUE(Item(802)->IsSelectedLook());
    // For the body, the row that serves as clear item is a real body. Unselecting clear items
    // therefore has to skip this category, or the body just put on would look unworn.
    EXPECT_TRUE(Item(101)->IsSelectedLook()) << "a worn body shows worn";
}

// A take-off waits a frame; what was put into the slot meanwhile stays on.
TEST_F(CatalogueTest, ATakeOffLeavesAnItemPutOnDuringItsWait) {
    DressItemMgr::Instance().CreateByData(Item(802));
    DressItemMgr::Instance().OnClickDressItem(Item(802));
    Frames(1);  // 802 comes off; it leaves its group a frame later
    DressItemMgr::Instance().CreateByData(Item(803));  // say a draft or a suit goes on now
    Frames(2);
    // The delayed removal must act on 802 alone. If it emptied the slot, 803 would vanish and the
    // clear item would look worn.
    EXPECT_EQ(Worn(BigEquipType::Coat, 8), Item(803));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{803}));
    EXPECT_FALSE(Item(801)->IsSelectedLook());
}

TEST_F(CatalogueTest, ADressTakesOffTheSkirtOfTheSameSmallSlot) {
    DressItemMgr::Instance().OnClickDressItem(Item(1002));
    Frames(1);
    // Skirt and dress are different categories in small slot 9, so the slot decides what has to
    // go, not the category. Worn is asked for both, since it looks up category and slot together.
    DressItemMgr::Instance().OnClickDressItem(Item(1102));
    Frames(2);
    EXPECT_EQ(Worn(BigEquipType::Skirt, 9), nullptr);
    EXPECT_EQ(Worn(BigEquipType::Dress, 9), Item(1102));
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{1102}));
    EXPECT_FALSE(Item(1002)->IsSelectedLook());
}

TEST_F(CatalogueTest, ClearItemsClearTheirCategoryAtOnceExceptForTheBody) {
    DressItemMgr::Instance().OnClickDressItem(Item(1302));
    Frames(1);
    DressItemMgr::Instance().OnClickDressItem(Item(1301));
    // No frame is stepped between the click and this check, unlike with an ordinary item.
    EXPECT_EQ(Worn(BigEquipType::Shoes, 13), nullptr) << "the clear item needs no frame";
    EXPECT_TRUE(Item(1301)->IsSelectedLook());
    Frames(1);
    EXPECT_TRUE(role_->WornIds().empty());

    // The body's clear row must be worn like any item; treated as a clear item it would leave the
    // character without a body.
    DressItemMgr::Instance().OnClickDressItem(Item(101));  // the body row 101 is a real body
    Frames(1);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{101}));
}

TEST_F(CatalogueTest, TakeOffEverythingKeepsTheBody) {
    // CreateByData puts each item on at once, so no frames are needed before ClearAll.
    for (int id : {101, 202, 1102, 1302}) DressItemMgr::Instance().CreateByData(Item(id));
    DressItemMgr::Instance().ClearAll(false);
    Frames(1);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{101}));
    EXPECT_EQ(Worn(BigEquipType::Body, 1), Item(101));
}

TEST_F(CatalogueTest, TakeOffEverythingShowsEveryEmptiedCategoryWithItsClearItemWorn) {
    for (int id : {101, 202, 1102, 1302}) DressItemMgr::Instance().CreateByData(Item(id));
    ASSERT_FALSE(Item(1301)->IsSelectedLook()) << "shoes are worn: their clear item is not";
    DressItemMgr::Instance().ClearAll(false);
    Frames(1);
    // As the catalogue shows a worn item selected, a category left empty shows its clear item.
    for (const auto& [key, row] : CommonData::Instance().DressPath) {
        // The body is kept by ClearAll and has no separate clear item. Categories whose clear item
        // is not in the catalogue have nothing to check.
        if (BigEquipType(row.ID) == BigEquipType::Body || !Item(row.DeleteID)) continue;
        EXPECT_TRUE(Item(row.DeleteID)->IsSelectedLook()) << "category " << row.ID;
    }
    DressItemMgr::Instance().CreateByData(Item(1302));
    EXPECT_FALSE(Item(1301)->IsSelectedLook()) << "putting shoes back on unselects the clear item";
}

// Dressing from data (a saved character, a suit, a random outfit) applies the click rule
// at once: what the character wears, the frame looks and what a save then holds.
struct FromDataCase {
    const char* name;
    std::vector<int> applied;    // handed to CreateByData in this order
    std::vector<int> wornAfter;  // on the character and in the save, in layer order
    BigEquipType type;
    int slot;
    int wornInSlot;              // 0: the slot is empty afterwards
    bool clearItemWornLook;      // the category's clear item
};
// Lets the test output name the case instead of dumping the bytes of the struct.
void PrintTo(const FromDataCase& c, std::ostream* os) { *os << c.name; }

class FromDataTest : public DressFixture, public ::testing::WithParamInterface<FromDataCase> {};

TEST_P(FromDataTest, WearsReplacesOrTakesOffAtOnce) {
    const auto& c = GetParam();
    // No frame passes between the items. Repeating an ID takes the item off again, unless it is a
    // body.
    for (int id : c.applied) DressItemMgr::Instance().CreateByData(Item(id));

    EXPECT_EQ(role_->WornIds(), c.wornAfter);
    EXPECT_EQ(Worn(c.type, c.slot), c.wornInSlot ? Item(c.wornInSlot) : nullptr);
    for (int id : c.applied) {
        // The frame must agree with the character: an applied ID looks selected exactly when it is
        // still in wornAfter. For {802, 803} that means 802 unselected and 803 selected.
        const bool worn = std::find(c.wornAfter.begin(), c.wornAfter.end(), id) != c.wornAfter.end();
        EXPECT_EQ(Item(id)->IsSelectedLook(), worn) << "frame of " << id;
    }
    const int clearId = CommonData::Instance().DressPath.find(int(c.type))->DeleteID;
    // For the body this ID is a real body, whose look was already checked if the case applied it.
    if (c.type != BigEquipType::Body) {
        EXPECT_EQ(Item(clearId)->IsSelectedLook(), c.clearItemWornLook);
    }

    // A frame passes before saving, so a change left over from dressing would also show up in the
    // saved list.
    Frames(1);
    // Selects the slot SaveRole writes to, hence the BodySave_2 file read back below.
    CommonData::Instance().currentSaveID = 2;
    ASSERT_TRUE(role_->SaveRole());
    auto saved = LocalDataManager::Instance().ReadData<LocalRoleData>("/BodyDir/BodySave_2.data");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->roleData, c.wornAfter);
}

// The case name becomes part of the test name, so it may hold only letters and digits. Coat and
// body get the same two inputs, the same item twice and two different ones, because the body
// differs only in the first: it stays on where the coat comes off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromDataTest,
    ::testing::Values(
        FromDataCase{"TheSameCoatTwiceTakesItOff", {802, 802}, {}, BigEquipType::Coat, 8, 0, true},
        FromDataCase{"AnotherCoatReplacesTheFirst", {802, 803}, {803}, BigEquipType::Coat, 8, 803, false},
        FromDataCase{"TheSameBodyTwiceStaysOn", {102, 102}, {102}, BigEquipType::Body, 1, 102, false},
        FromDataCase{"AnotherBodyReplacesTheFirst", {102, 103}, {103}, BigEquipType::Body, 1, 103, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, AnItemTakenOffFromDataIsPutOnAgainByItsNextClick) {
    DressItemMgr::Instance().CreateByData(Item(1302));
    // The second call takes the shoes off again.
    DressItemMgr::Instance().CreateByData(Item(1302));
    ASSERT_TRUE(role_->WornIds().empty());
    // If the item still counted as selected after being taken off from data, this click would try
    // to remove it and the character would stay barefoot.
    DressItemMgr::Instance().OnClickDressItem(Item(1302));
    Frames(2);
    EXPECT_EQ(role_->WornIds(), (std::vector<int>{1302}));
    EXPECT_EQ(Worn(BigEquipType::Shoes, 13), Item(1302));
    EXPECT_FALSE(Item(1301)->IsSelectedLook());
}

TEST_F(CatalogueTest, SuitItemsStayHiddenUntilTheirBookOrTheItemIsOwned) {
    // isShowStore marks the items that stay hidden until owned; without it on 708 the checks below
    // would have no meaning.
    ASSERT_TRUE(CommonData::Instance().DressTableData().at(708).isShowStore);
    EXPECT_FALSE(Item(708)->IsShown());
    CommonData::Instance().GameData().SetDressItem(708);
    // The unlock is only stored; the list is built again so that it picks up the new ownership.
    // This also shows that the unlock outlives a restart.
    Restart();
    EXPECT_TRUE(Item(708)->IsShown());

    // A suit item is also shown once a book that holds it is owned.
    for (const auto& [bookId, book] : CommonData::Instance().BookTable) {
        for (int id : book.group.suitId) {
            // 708 is already owned by now, so it could not show the effect of a book. IDs without
            // a table row have no item to look at.
            if (id == 708 || !CommonData::Instance().DressTableData().contains(id)) continue;
            if (!CommonData::Instance().DressTableData().at(id).isShowStore) continue;
            EXPECT_FALSE(Item(id)->IsShown());
            CommonData::Instance().GameData().SetADSDressSuit(bookId);
            Restart();
            EXPECT_TRUE(Item(id)->IsShown()) << "book " << bookId << " item " << id;
            // One book with a suit item is enough. The failure after the loops is reached only
            // when no book offers one.
            return;
        }
    }
    ADD_FAILURE() << "no book holds a suit item";
}

TEST_F(CatalogueTest, VideoLockedItemIsFreedOnlyByAPaidVideoAndStaysFreeAfterARestart) {
    DressItem* locked = Item(205);
    ASSERT_TRUE(locked->isAdsItem);
    ads_->pays = false;
    locked->OnClickItem();
    // The same wait as for the paid video below, so a late unlock would not be missed.
    Frames(2);
    EXPECT_TRUE(locked->isAdsItem);
    EXPECT_EQ(Worn(BigEquipType::FrontHair, 2), nullptr);

    ads_->pays = true;
    locked->OnClickItem();
    Frames(2);
    EXPECT_FALSE(locked->isAdsItem);
    EXPECT_EQ(Worn(BigEquipType::FrontHair, 2), nullptr) << "freed, not worn";
    // Only the paid video counts; the unpaid one before it added nothing.
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 1);

    Restart();
    // Looked up anew, since the pointer from before the restart belongs to the old catalogue.
    EXPECT_FALSE(Item(205)->isAdsItem);
    Item(205)->OnClickItem();
    Frames(1);
    EXPECT_EQ(Worn(BigEquipType::FrontHair, 2), Item(205));
}

// Guards the gone-screen branch of the item and tab rewards: a video that pays after the
// dress screen went still stores the unlock, sends "item_get" and counts a single unlock.
TEST_F(CatalogueTest, RewardPaidAfterTheScreenWentStillCountsAndIsReported) {
    auto events = InstallRecordingAnalytics();
    // The video now keeps its reward callback in held instead of calling it during the click.
    ads_->later = true;
    Item(205)->OnClickItem();
    // Moved out at once, because the click on the tab below stores its own callback in the same
    // place.
    auto itemReward = std::move(ads_->held);
    DressData::Instance().DressHorizontal().at(BigEquipType::FaceDress)->OnClickItem();
    auto tabReward = std::move(ads_->held);
    ASSERT_TRUE(itemReward && tabReward);
    // From here on the items and tabs of the screen are gone. The callbacks may use only what
    // outlives them, such as the game data.
    DressData::Reset();
    // Drops whatever the clicks reported, so that the two events counted below come from the
    // rewards alone.
    events->clear();
    itemReward();
    tabReward();
    auto& game = CommonData::Instance().GameData();
    EXPECT_THAT(game.GetDressItem(), ::testing::Contains(205));
    EXPECT_THAT(game.GetUnlockBigTypeList(), ::testing::Contains(int(BigEquipType::FaceDress)));
    // The item counts as a single unlock, the tab does not.
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 1);
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0].id, "item_get");
    // An item reports its ID and its category as item_type2. A tab has no item ID and reports its
    // category as item_type3.
    EXPECT_EQ((*events)[0].params, (EventParams{{"item_type1", 0}, {"item_id", 205}, {"item_type2", float(int(BigEquipType::FrontHair))}}));
    EXPECT_EQ((*events)[1].id, "item_get");
    EXPECT_EQ((*events)[1].params, (EventParams{{"item_type1", 0}, {"item_type3", int(BigEquipType::FaceDress)}}));
}

TEST_F(CatalogueTest, LockedTabOpensAfterAPaidVideoAndStaysOpen) {
    auto& tabs = DressData::Instance().DressHorizontal();
    auto* tab = tabs.at(BigEquipType::FaceDress).get();
    auto* badge = tab->transform->Find("ads");
    ASSERT_TRUE(GroupShown(badge));
    ads_->pays = false;
    tab->OnClickItem();
    // Body is the group that was open before, so a video that does not pay leaves the screen where
    // it was.
    EXPECT_EQ(DressData::Instance().currentOpenGroup, BigEquipType::Body);

    ads_->pays = true;
    tab->OnClickItem();
    // Unlike an item, which is freed but not put on, a paid tab opens right away.
    EXPECT_EQ(DressData::Instance().currentOpenGroup, BigEquipType::FaceDress);
    EXPECT_TRUE(GroupHidden(badge));

    Restart();
    // The tab and its badge are fetched again, because the earlier pointers belong to the screen
    // before the restart.
    auto* again = DressData::Instance().DressHorizontal().at(BigEquipType::FaceDress).get();
    EXPECT_TRUE(GroupHidden(again->transform->Find("ads")));
    // The counter runs on over the whole test, so only the difference across the next click tells
    // whether a video was requested.
    const int asked = ads_->rewardedAsked;
    again->OnClickItem();
    EXPECT_EQ(ads_->rewardedAsked, asked) << "no video for an unlocked tab";
    EXPECT_EQ(DressData::Instance().currentOpenGroup, BigEquipType::FaceDress);
}

TEST_F(CatalogueTest, OnlyTheOpenCategoryListIsVisible) {
    auto& data = DressData::Instance();
    data.DressHorizontal().at(BigEquipType::Coat)->OnClickItem();
    for (auto& [type, list] : data.DressVerticalGroup()) {
        EXPECT_EQ(list->canvasGroup->alpha, type == BigEquipType::Coat ? 1.f : 0.f) << int(type);
        // An invisible list that still took raycasts would catch the clicks meant for the open
        // one, so both properties have to switch together.
        EXPECT_EQ(list->canvasGroup->blocksRaycasts, type == BigEquipType::Coat);
    }
}

// Thumbnails are decoded for the open list only, and let go when it closes.
TEST_F(CatalogueTest, OnlyTheOpenListHoldsItsThumbnails) {
    auto& data = DressData::Instance();
    // Reads the sprite from the item's view; null means that no thumbnail is held.
    auto thumbOf = [&](int id) {
        auto* view = Item(id)->transform.get();
        return view->Find("showImage")->GetComponent<engine::Image>()->sprite;
    };
    // The second pass matters most: opening Dress has to load its thumbnails and also release
    // those that Coat held.
    for (BigEquipType open : {BigEquipType::Coat, BigEquipType::Dress}) {
        SCOPED_TRACE(int(open));
        data.DressHorizontal().at(open)->OnClickItem();
        int shown = 0;
        for (auto& [id, item] : data.DressAllGridItem()) {
            bool inOpenList = item->m_table.BigEquipTypeID == open;
            EXPECT_EQ(thumbOf(id) != nullptr, inOpenList) << id;
            // Counts the loaded thumbnails of the open list, so that the check after the loop
            // fails if the list is nearly empty and the comparison above had little to prove.
            shown += inOpenList && thumbOf(id);
        }
        EXPECT_GT(shown, 3);
    }
}

}  // namespace

namespace {
// Item views by list, in order.
std::vector<std::string> ListedItems() {
    std::vector<std::string> names;
    for (auto& [type, list] : DressData::Instance().DressVerticalGroup()) {
        // Each list adds a heading of its own, even when it has no content yet. Equal results thus
        // mean the same items in the same lists and order, and the size is the rows plus the
        // number of lists.
        names.push_back("list " + std::to_string(int(type)));
        if (auto* content = list->CreateTransform.get())
            for (auto& child : content->Children()) names.push_back(child->Name());
    }
    return names;
}
}  // namespace

TEST_F(CatalogueTest, ItemViewsComeABatchOf25AFrameOrFewerWhenTheFrameShareIsSpent) {
    const auto rows = int(CommonData::Instance().DressTableData().size());
    // Division rounded up, so a last batch that is only partly filled still takes its frame: with
    // batches of 25, 26 rows need (26 + 24) / 25 = 2 frames.
    const auto batches = (rows + dressup::kItemsPerFrame - 1) / dressup::kItemsPerFrame;
    const auto byCount = ListedItems();
    EXPECT_EQ(catalogueFrames_, batches) << "a clock that stands still: the batches alone";
    EXPECT_EQ(byCount.size(), size_t(rows) + DressData::Instance().DressVerticalGroup().size());

    // The work clock now moves on as views are made, so the time share ends a frame before the
    // batch is full.
    workTick_ = 0.001;  // a 6 ms share: about five views a frame
    Restart();
    // About five views a frame instead of 25 means roughly five times the frames; four times
    // leaves room for rounding.
    EXPECT_GT(catalogueFrames_, 4 * batches);
    // How the work is split over frames may change only the time it takes, not which views appear
    // or their order.
    EXPECT_EQ(ListedItems(), byCount);
}
