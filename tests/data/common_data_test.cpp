/*
 * Checks that CommonData::Init reads the fixture tables first and calls the dress pool builder
 * last. The builder is replaced by a lambda that records what it sees, which makes the order
 * visible. The failure cases point Init at a damaged copy or an empty folder and expect a
 * TableError.
 */
#include "data/CommonData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_world.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using CommonDataTest = DataWorld;

TEST_F(CommonDataTest, InitLoadsEveryTableThenBuildsThePools) {
    size_t dressRowsSeenByPools = 0;
    // The builder reads the dress table at the moment it is called; a count of 0 would mean the
    // pools were built too early.
    CommonData::SetDressPoolBuilder([&] { dressRowsSeenByPools = CommonData::Instance().DressTableData().size(); });
    CommonData& data = CommonData::Instance();
    data.Init(FixtureAssets());

    EXPECT_EQ(dressRowsSeenByPools, 2u);
    EXPECT_EQ(data.GlobalTable.at("ShakingSuitReward").param1, "9003#9001");
    EXPECT_EQ(data.DressPath.at(2).lockTab, 1);
    EXPECT_EQ(data.RoomPath.at(1).picName, "roombody");
    EXPECT_EQ(data.BodyColor.at(2).colorLabel, "5A3D5C");
    EXPECT_THAT(data.SuitTable.at(1).group.suitId, ElementsAre(9001, 9002));
    EXPECT_EQ(data.BookTable.size(), 4u);
    EXPECT_EQ(data.LanguageTable.at(42).jsonName, "lang_tw");
    EXPECT_TRUE(data.LanguageData.empty());  // filled by the language manager
    EXPECT_FALSE(data.canPlayInsert);
    EXPECT_TRUE(data.isFirstOpenDress);
}

TEST_F(CommonDataTest, BrokenTableStopsInitBeforeThePools) {
    // A copy of the fixture with one bad line in the book table.
    TempDir assets;
    std::filesystem::copy(FixtureAssets(), assets.path(), std::filesystem::copy_options::recursive);
    {
        std::ofstream out(assets.path() + "/resources/Table/deploy_book.txt");
        out << "[\n{\"ID\":1,\"isSuit\":0},\n{\"ID\":2,\"Countdown\":\"soon\"}\n]\n";
    }
    bool poolsBuilt = false;
    CommonData::SetDressPoolBuilder([&] { poolsBuilt = true; });
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
        CommonData::Instance().Init(assets.path());
        FAIL() << "no error raised";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "Table/deploy_book line 3: 'Countdown' is not an integer");
    }
    EXPECT_FALSE(poolsBuilt);
    EXPECT_TRUE(CommonData::Instance().LanguageTable.empty());  // later tables never loaded
}

TEST_F(CommonDataTest, MissingTableStopsInit) {
    TempDir empty;
    EXPECT_THROW(CommonData::Instance().Init(empty.path()), TableError);
}

}  // namespace
