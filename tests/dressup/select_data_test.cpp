// Dress pools and random draws: what enters a pool, and what a draw may return.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/log_capture.h"
#include "data/CommonData.h"
#include "data/LocalPrefs.h"
#include "dressup/SelectData.h"
#include "engine/base/Random.h"

namespace {

// Table() copies locked into isUnlock and suit into isShowStore. Despite its name, a true isUnlock
// marks an item that is still locked.
struct Row {
    int id;
    BigEquipType type;
    bool locked = false;
    bool suit = false;
};

// The singletons are reset on both sides of each test, so no table, pool or ownership carries
// over. SelectData keeps a pointer to random_, and TearDown resets it while the fixture and
// random_ still exist. The fixed seed makes the draws repeat from run to run.
class SelectDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        CommonData::Reset();
        LocalPrefs::Reset();
        SelectData::Reset();
        SelectData::Instance().SetRandom(&random_);
    }
    void TearDown() override {
        SelectData::Reset();
        CommonData::Reset();
        LocalPrefs::Reset();
    }
    void Table(const std::vector<Row>& rows) {
        auto& table = CommonData::Instance().DressTableData();
        for (const auto& r : rows) {
            DressJsonObject o;
            o.ID = r.id;
            o.BigEquipTypeID = r.type;
            o.isUnlock = r.locked;
            o.isShowStore = r.suit;
            table.insert_or_assign(r.id, o);
        }
        // The pools are built from the table, so this has to come after the last row is in.
        SelectData::Instance().InitPool();
    }
    // A table where every category has a clear row, a free item and a locked item.
    void FullTable() {
        std::vector<Row> rows;
        // An id holds its category in id / 100 and its kind in id % 100. Category 5 gets 501
        // (first row), 502 (free), 503 (locked) and 504 (suit), and the tests below read drawn ids
        // back this way.
        for (int c = 1; c <= 18; ++c) {
            rows.push_back({c * 100 + 1, BigEquipType(c)});
            rows.push_back({c * 100 + 2, BigEquipType(c)});
            rows.push_back({c * 100 + 3, BigEquipType(c), true});
            rows.push_back({c * 100 + 4, BigEquipType(c), false, true});
        }
        Table(rows);
    }
    engine::Random random_{42};
};

TEST_F(SelectDataTest, FirstRowOfEachCategoryNeverEntersItsPool) {
    // The two categories are interleaved, so the first row has to be found for each category
    // separately: 1201 and 201 are dropped, although 201 is the second row given.
    Table({{1201, BigEquipType::Sock}, {201, BigEquipType::FrontHair}, {1202, BigEquipType::Sock},
           {202, BigEquipType::FrontHair}, {1203, BigEquipType::Sock}});
    auto& pools = SelectData::Instance().AllDressPoolDic;
    EXPECT_EQ(pools[BigEquipType::Sock], (std::vector<int32_t>{1202, 1203}));
    EXPECT_EQ(pools[BigEquipType::FrontHair], (std::vector<int32_t>{202}));
    // count() is used because operator[] would create the missing pool.
    EXPECT_FALSE(pools.count(BigEquipType::Body));
}

TEST_F(SelectDataTest, RandomOutfitsFollowAPlanAndHoldOnlyWearableItems) {
    FullTable();
    std::set<size_t> sizes;
    // Each plan in category order: which of trousers (9), skirt (10) and dress (11) it wears.
    const std::vector<int> planA{2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 18};
    const std::vector<int> planB{2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 15, 16, 17, 18};
    // Plan C wears the dress in place of 7, 8 and 9 (or 10), which makes 14 - 3 + 1 = 12
    // categories.
    const std::vector<int> planC{2, 3, 4, 5, 6, 11, 12, 13, 15, 16, 17, 18};
    // The three plans differ, so an outfit adds to one counter at most. Over 300 outfits the
    // expected counts are about 75, 75 and 150.
    int a = 0, b = 0, c = 0;
    for (int i = 0; i < 300; ++i) {
        auto ids = SelectData::Instance().GetAllRandomDressId();
        std::set<int> categories;
        std::vector<int> order;
        for (int id : ids) {
            int category = id / 100;
            categories.insert(category);
            order.push_back(category);
            EXPECT_EQ(id % 100, 2) << "only the free, visible item is wearable, got " << id;
        }
        a += order == planA;
        b += order == planB;
        c += order == planC;
        EXPECT_TRUE(order == planA || order == planB || order == planC) << "outfit " << i << " follows no plan";
        EXPECT_FALSE(categories.count(1)) << "never a body";
        EXPECT_FALSE(categories.count(14)) << "never a face decoration";
        EXPECT_FALSE(categories.count(11) && (categories.count(10) || categories.count(9)))
            << "a dress never comes with a skirt or trousers";
        EXPECT_FALSE(categories.count(9) && categories.count(10));
        sizes.insert(ids.size());
    }
    // Plans A/B have 14 categories, plan C 12: both kinds come up.
    EXPECT_EQ(sizes, (std::set<size_t>{12, 14}));
    // C about half of the time, A and B a quarter each (300 draws: far from the bounds).
    EXPECT_GT(a, 40);
    EXPECT_GT(b, 40);
    EXPECT_GT(c, 100);
    // The two separate bounds only promise 41 + 41 = 82, so this asks for more from the pair.
    EXPECT_GT(a + b, 100);
}

TEST_F(SelectDataTest, ItemUnlockedDuringTheRunCanBeDrawnAtOnce) {
    Table({{201, BigEquipType::FrontHair}, {202, BigEquipType::FrontHair, true}});
    // This is a copy made before the unlock. The same list gives -1 first and 202 afterwards, so
    // locked items stay in the pool and ownership is looked up at each draw. 201 is missing from
    // it as the first row of its category.
    auto pool = SelectData::Instance().AllDressPoolDic[BigEquipType::FrontHair];
    EXPECT_EQ(SelectData::Instance().RadomId(pool), -1) << "only a locked item: nothing wearable";
    CommonData::Instance().GameData().SetDressItem(202);
    EXPECT_EQ(SelectData::Instance().RadomId(pool), 202);
}

TEST_F(SelectDataTest, LockedDrawsSkipNecksOwnedAndSuitItems) {
    FullTable();
    // 503 is the only locked item of category 5, so owning it leaves that category with nothing to
    // draw.
    CommonData::Instance().GameData().SetDressItem(503);
    std::set<int> drawn;
    // That makes 600 draws over 15 categories, enough for each of them to come up.
    for (int i = 0; i < 200; ++i) {
        auto ids = SelectData::Instance().GetRadomUnlockId(3);
        ASSERT_EQ(ids.size(), 3u);
        for (int id : ids) {
            drawn.insert(id / 100);
            EXPECT_EQ(id % 100, 3) << id;
            EXPECT_NE(id / 100, 18) << "never a neck item";
            EXPECT_NE(id, 503) << "never an owned item";
        }
    }
    // Front hair (2) to wings (17) all come up; brows (5) hold only the owned locked item.
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(SelectDataTest, RowsOfAnUnknownCategoryAreLeftOutAndSaid) {
    // The capture has to exist before Table(), because the messages come while InitPool runs.
    LogCapture log;
    Table({{201, BigEquipType::FrontHair}, {202, BigEquipType::FrontHair},
           {1901, BigEquipType(19)}, {1902, BigEquipType(19)}, {1903, BigEquipType(19)},
           {9901, BigEquipType(-1)}, {9902, BigEquipType(-1)}});
    auto& pools = SelectData::Instance().AllDressPoolDic;
    EXPECT_FALSE(pools.count(BigEquipType(19)));
    EXPECT_FALSE(pools.count(BigEquipType(-1)));
    EXPECT_EQ(pools[BigEquipType::FrontHair], (std::vector<int32_t>{202}));
    EXPECT_TRUE(log.Contains("item 1902 has category 19")) << "each row left out is said";
    // 9901 is the first row of its category, so even a row that would be skipped anyway is
    // reported.
    EXPECT_TRUE(log.Contains("item 9901 has category -1"));
}

TEST_F(SelectDataTest, ExhaustedPoolsMoveOnAndFinallyReturnFewer) {
    Table({{201, BigEquipType::FrontHair}, {202, BigEquipType::FrontHair, true},
           {301, BigEquipType::BackHair}, {302, BigEquipType::BackHair}});
    // Only one locked item exists in 2..17: every draw finds it, whatever category comes up.
    auto ids = SelectData::Instance().GetRadomUnlockId(3);
    // One call may return the same item more than once. Once 202 is owned, the search over the
    // categories has to end with an empty list.
    EXPECT_EQ(ids, (std::vector<int32_t>{202, 202, 202}));
    CommonData::Instance().GameData().SetDressItem(202);
    EXPECT_TRUE(SelectData::Instance().GetRadomUnlockId(3).empty());
    // An outfit leaves out a category with nothing wearable instead of looping.
    auto outfit = SelectData::Instance().GetAllRandomDressId();
    EXPECT_TRUE(std::find(outfit.begin(), outfit.end(), 302) != outfit.end());
}

}  // namespace
