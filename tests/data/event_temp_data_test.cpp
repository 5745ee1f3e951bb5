#include "data/EventTempData.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "data/ConstClass.h"
#include "data_world.h"

namespace {

using EventTempDataTest = DataWorld;

TEST_F(EventTempDataTest, FlagsReadTrueWithoutCreatingKeys) {
    EventTempData& e = EventTempData::Instance();
    EXPECT_TRUE(e.Event_IsFirstGame());
    EXPECT_TRUE(e.Event_IsFirstClickStartBtn());
    EXPECT_TRUE(e.Event_IsFirstClickMatrixBtn());
    EXPECT_TRUE(e.Event_IsFirstClickCloseBookBtn());
    EXPECT_TRUE(e.Event_IsFirstClickSaveDBtn());
    EXPECT_TRUE(e.Event_IsFirstClickPhotoBtn());
    EXPECT_TRUE(e.Event_IsFirstSavePhotoToLocal());
    EXPECT_TRUE(e.Event_IsFirstSharePhotoToOther());
    for (const char* key : {"Event_IsFirstGame", "Event_IsFirstClickStartBtn", "Event_IsFirstClickMatrixBtn",
                            "Event_IsFirstClickCloseBookBtn", "Event_IsFirstClickSaveDBtn", "Event_IsFirstClickPhotoBtn",
                            "Event_IsFirstSavePhotoToLocal", "Event_IsFirstSharePhotoToOther"}) {
        EXPECT_FALSE(prefs().HasKey(key)) << key;
    }
    e.SetEvent_IsFirstClickPhotoBtn(false);
    EXPECT_FALSE(e.Event_IsFirstClickPhotoBtn());
    EXPECT_EQ(prefs().GetInt("Event_IsFirstClickPhotoBtn", -1), 0);
    EXPECT_TRUE(e.Event_IsFirstSavePhotoToLocal());  // flags are independent
}

TEST_F(EventTempDataTest, CountersSurviveARestart) {
    EventTempData& e = EventTempData::Instance();
    EXPECT_EQ(e.SingleUnlockNum(), 0);
    EXPECT_TRUE(prefs().HasKey("SingleUnlockNum"));  // reading a counter stores 0
    e.SetSingleUnlockNum(e.SingleUnlockNum() + 1);
    e.SetSingleUnlockNum(e.SingleUnlockNum() + 1);
    e.SetCreateNewPlayerNum(e.CreateNewPlayerNum() + 1);
    ReopenPrefs();
    EventTempData::Reset();
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 2);
    EXPECT_EQ(EventTempData::Instance().SuitUnlockNum(), 0);
    EXPECT_EQ(prefs().GetInt("CreateNewPlayer", -1), 1);
}

// What a first start-up leaves in a fresh data dir, read back with plain SQLite.
TEST_F(EventTempDataTest, FreshStartUpWritesTheDocumentedValues) {
    TempDir fresh;
    const std::string dataDir = fresh.path() + "/private";  // not even created yet
    LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
    CommonData::Instance().Init(FixtureAssets());
    ::GameData& g = CommonData::Instance().GameData();
    g.BodySaveSum();
    g.RoomPos();
    g.MusicSwitch();
    g.Saved();
    g.IsFirstGame();
    g.LastTime();
    EventTempData::Instance().Event_IsFirstGame();
    EventTempData::Instance().SetEvent_IsFirstGame(false);
    LocalPrefs::Reset();  // close the store

    const std::string file = dataDir + "/" + LocalPrefs::kFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::string> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM prefs", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    ASSERT_TRUE(rows.count("LastTime"));
    EXPECT_EQ(rows["LastTime"].rfind("text:", 0), 0u);
    rows.erase("LastTime");
    std::map<std::string, std::string> expected = {
        {"BodySaveSum", "integer:0"}, {"RoomPos", "integer:0"},       {"MusicSwitch", "integer:0"},
        {"Saved", "integer:1"},       {"FirstPlayGame", "integer:0"}, {"Event_IsFirstGame", "integer:0"},
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
