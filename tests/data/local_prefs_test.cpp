#include "data/LocalPrefs.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/log_capture.h"
#include "data_world.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using LocalPrefsTest = DataWorld;

TEST_F(LocalPrefsTest, GettersWriteTheirDefaultButGetBoolDoesNot) {
    EXPECT_EQ(prefs().GetInt("RadomTimes", 3), 3);
    EXPECT_FLOAT_EQ(prefs().GetFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(prefs().GetString("registerDate", ""), "");
    EXPECT_EQ(prefs().GetBigInt("Gold", 9000000000LL), 9000000000LL);
    EXPECT_TRUE(prefs().GetBool("Event_IsFirstGame", true));
    EXPECT_FALSE(prefs().GetBool("Event_IsFirstGame", false));

    ReopenPrefs();
    EXPECT_TRUE(prefs().HasKey("RadomTimes"));
    EXPECT_TRUE(prefs().HasKey("Volume"));
    EXPECT_TRUE(prefs().HasKey("registerDate"));
    EXPECT_FALSE(prefs().HasKey("Event_IsFirstGame"));
    // The written defaults are what a later read with another default sees.
    EXPECT_EQ(prefs().GetInt("RadomTimes", 7), 3);
    EXPECT_FLOAT_EQ(prefs().GetFloat("Volume", 1.0f), 0.5f);
    EXPECT_EQ(prefs().GetBigInt("Gold", 0), 9000000000LL);
    EXPECT_EQ(prefs().GetString("Gold", "x"), "9000000000");  // big integers are decimal texts
}

TEST(LocalPrefsMemory, OnlyAStoreThatStaysInMemoryWarnsAndOnlyOnce) {
    TempDir dir;
    LogCapture log;
    {
        LocalPrefs opened;  // how start-up builds it: default first, then the data dir
        ASSERT_TRUE(opened.Open(dir.path()));
        opened.SetInt("A", 1);
    }
    EXPECT_FALSE(log.Contains("in memory"));

    LocalPrefs memory;
    memory.SetInt("A", 1);
    memory.SetString("B", "x");
    int warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.find("in memory") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(LocalPrefsTest, ValuesSurviveARestartWithTheirKinds) {
    prefs().SetInt("A", -17);
    prefs().SetFloat("B", 2.25f);
    prefs().SetString("C", "héllo, 世界");
    prefs().SetBool("D", true);
    prefs().SetBool("E", false);
    ReopenPrefs();
    EXPECT_EQ(prefs().GetInt("A", 0), -17);
    EXPECT_FLOAT_EQ(prefs().GetFloat("B", 0), 2.25f);
    EXPECT_EQ(prefs().GetString("C", ""), "héllo, 世界");
    EXPECT_EQ(prefs().GetInt("D", 5), 1);
    EXPECT_TRUE(prefs().GetBool("D", false));
    EXPECT_FALSE(prefs().GetBool("E", true));
}

TEST_F(LocalPrefsTest, BoolIsTrueOnlyForOne) {
    prefs().SetInt("Flag", 2);
    EXPECT_FALSE(prefs().GetBool("Flag", true));
}

TEST_F(LocalPrefsTest, ListsAppendInOrderWithDuplicates) {
    EXPECT_THAT(prefs().GetIntList("DressItem"), IsEmpty());
    EXPECT_FALSE(prefs().HasKey("DressItem"));  // reading a list writes nothing
    prefs().SetList("DressItem", 12);
    prefs().SetList("DressItem", 12);
    prefs().SetList("DressItem", -3);
    EXPECT_EQ(prefs().GetString("DressItem", ""), "12,12,-3");
    EXPECT_THAT(prefs().GetIntList("DressItem"), ElementsAre(12, 12, -3));
}

TEST_F(LocalPrefsTest, MalformedListKeepsItsGoodPieces) {
    for (const char* bad : {"12,,15", "12, 15", "12,x", "12,"}) {
        prefs().SetString("ShopSuit", bad);
        auto list = prefs().GetIntList("ShopSuit");
        ASSERT_FALSE(list.empty()) << bad;
        EXPECT_EQ(list.front(), 12) << bad;
    }
}

TEST_F(LocalPrefsTest, KeysAndValuesAreData) {
    const std::string key = "x'); DROP TABLE prefs; --";
    prefs().SetString(key, "'; DELETE FROM prefs; --");
    prefs().SetInt("Other", 4);
    ReopenPrefs();
    EXPECT_EQ(prefs().GetString(key, ""), "'; DELETE FROM prefs; --");
    EXPECT_EQ(prefs().GetInt("Other", 0), 4);
}

TEST_F(LocalPrefsTest, DeleteAndKindMismatch) {
    prefs().SetString("LastTime", "abc");
    EXPECT_EQ(prefs().GetInt("LastTime", 8), 8);  // not an integer: default, nothing overwritten
    EXPECT_EQ(prefs().GetString("LastTime", ""), "abc");
    prefs().Delete("LastTime");
    EXPECT_FALSE(prefs().HasKey("LastTime"));
    EXPECT_EQ(prefs().GetInt("LastTime", 8), 8);
    EXPECT_TRUE(prefs().HasKey("LastTime"));
}

// Guards the range check of GetInt and the kind check of SetList: a stored 64-bit integer is
// not cut to another number, and appending to a key that holds an integer leaves it alone.
TEST_F(LocalPrefsTest, WideIntegersAndListsOnIntegersAreNotMangled) {
    LocalPrefs::Reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() + "/prefs.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs (key, value) VALUES ('Wide', 4294967301)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ReopenPrefs();
    EXPECT_EQ(prefs().GetInt("Wide", 7), 7);  // not 5
    prefs().SetInt("DressItem", 12);
    prefs().SetList("DressItem", 30);
    EXPECT_EQ(prefs().GetInt("DressItem", 0), 12);
    prefs().SetList("RoomItem", 30);
    prefs().SetList("RoomItem", 31);
    EXPECT_THAT(prefs().GetIntList("RoomItem"), ElementsAre(30, 31));
}

}  // namespace
