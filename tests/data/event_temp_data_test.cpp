/*
 * Checks how EventTempData keeps its first-time flags and its counters in the preference store.
 * Values go in through the typed setters and are read back raw through prefs(), or the other way
 * round, so a wrong key shows on either path. Flags and counters differ on a first read: a flag
 * reads true and stores nothing, while a counter stores 0. The last test closes the store and
 * opens its file with SQLite, to see the rows without the classes that wrote them.
 */
#include "data/EventTempData.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "data/ConstClass.h"
#include "support/test_world.h"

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
    // Runs after the reads above, so it would catch a getter that stores its default.
    for (const char* key : {"Event_IsFirstGame", "Event_IsFirstClickStartBtn", "Event_IsFirstClickMatrixBtn",
                            "Event_IsFirstClickCloseBookBtn", "Event_IsFirstClickSaveDBtn", "Event_IsFirstClickPhotoBtn",
                            "Event_IsFirstSavePhotoToLocal", "Event_IsFirstSharePhotoToOther"}) {
        EXPECT_FALSE(prefs().HasKey(key)) << key;
    }
    e.SetEvent_IsFirstClickPhotoBtn(false);
    EXPECT_FALSE(e.Event_IsFirstClickPhotoBtn());
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs().GetInt("Event_IsFirstClickPhotoBtn", -1), 0);
    EXPECT_TRUE(e.Event_IsFirstSavePhotoToLocal());  // flags are independent
}

// Each flag and counter reads and writes the key stored on players' devices, and only it:
// a renamed or crossed key would replay a first-time event or lose a count.
struct FlagCase {
    const char* key;
    // Member function pointers let one test body run over the whole set of flags.
    bool (EventTempData::*get)();
    void (EventTempData::*set)(bool);
};
// A new flag needs a row here to be covered. The key also becomes the test's name, so it must be
// unique and made of letters, digits and underscores.
const FlagCase kFlags[] = {
    {"Event_IsFirstGame", &EventTempData::Event_IsFirstGame, &EventTempData::SetEvent_IsFirstGame},
    {"Event_IsFirstClickStartBtn", &EventTempData::Event_IsFirstClickStartBtn, &EventTempData::SetEvent_IsFirstClickStartBtn},
    {"Event_IsFirstClickMatrixBtn", &EventTempData::Event_IsFirstClickMatrixBtn, &EventTempData::SetEvent_IsFirstClickMatrixBtn},
    {"Event_IsFirstClickCloseBookBtn", &EventTempData::Event_IsFirstClickCloseBookBtn,
     &EventTempData::SetEvent_IsFirstClickCloseBookBtn},
    {"Event_IsFirstClickSaveDBtn", &EventTempData::Event_IsFirstClickSaveDBtn, &EventTempData::SetEvent_IsFirstClickSaveDBtn},
    {"Event_IsFirstClickPhotoBtn", &EventTempData::Event_IsFirstClickPhotoBtn, &EventTempData::SetEvent_IsFirstClickPhotoBtn},
    {"Event_IsFirstSavePhotoToLocal", &EventTempData::Event_IsFirstSavePhotoToLocal,
     &EventTempData::SetEvent_IsFirstSavePhotoToLocal},
    {"Event_IsFirstSharePhotoToOther", &EventTempData::Event_IsFirstSharePhotoToOther,
     &EventTempData::SetEvent_IsFirstSharePhotoToOther},
};

// GoogleTest finds this by argument-dependent lookup and prints the key for a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.key; }

class FlagKeyTest : public DataWorld, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagKeyTest, ReadsAndWritesItsOwnKey) {
    EventTempData& e = EventTempData::Instance();
    const FlagCase& c = GetParam();
    (e.*c.set)(false);
    EXPECT_EQ(prefs().GetInt(c.key, -1), 0);
    for (const FlagCase& other : kFlags) {
        // Comparing pointers is enough: the parameter is a copy of a table row and still points to
        // the same literal.
        if (other.key != c.key) {
            EXPECT_FALSE(prefs().HasKey(other.key)) << other.key << " written too";
        }
    }
    // Now the store is written directly and the getter has to follow. The 1 alone would prove
    // little, since a missing key reads true as well; the 0 shows that the getter uses this key.
    prefs().SetInt(c.key, 1);
    EXPECT_TRUE((e.*c.get)());
    prefs().SetInt(c.key, 0);
    EXPECT_FALSE((e.*c.get)());
}

INSTANTIATE_TEST_SUITE_P(Flags, FlagKeyTest, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.key); });

struct CounterCase {
    const char* key;
    int (EventTempData::*get)();
    void (EventTempData::*set)(int);
};

TEST_F(EventTempDataTest, EachCounterReadsAndWritesItsOwnKey) {
    const CounterCase counters[] = {
        {"SingleUnlockNum", &EventTempData::SingleUnlockNum, &EventTempData::SetSingleUnlockNum},
        {"SuitUnlockNum", &EventTempData::SuitUnlockNum, &EventTempData::SetSuitUnlockNum},
        {"CreateNewPlayer", &EventTempData::CreateNewPlayerNum, &EventTempData::SetCreateNewPlayerNum},
    };
    EventTempData& e = EventTempData::Instance();
    int value = 5;
    // The three counters get 5, 6 and 7 before the first check, so two setters sharing a key would
    // leave a wrong number behind.
    for (const CounterCase& c : counters) (e.*c.set)(value++);
    value = 5;
    for (const CounterCase& c : counters) {
        EXPECT_EQ(prefs().GetInt(c.key, -1), value) << c.key;
        // Writes 15, 16 and 17 past the setter, so a getter that read another counter's key would
        // return a different number.
        prefs().SetInt(c.key, value + 10);
        EXPECT_EQ((e.*c.get)(), value + 10) << c.key;
        ++value;
    }
}

TEST_F(EventTempDataTest, CountersSurviveARestart) {
    EventTempData& e = EventTempData::Instance();
    EXPECT_EQ(e.SingleUnlockNum(), 0);
    EXPECT_TRUE(prefs().HasKey("SingleUnlockNum"));  // reading a counter stores 0
    e.SetSingleUnlockNum(e.SingleUnlockNum() + 1);
    e.SetSingleUnlockNum(e.SingleUnlockNum() + 1);
    e.SetCreateNewPlayerNum(e.CreateNewPlayerNum() + 1);
    // The store is reopened on the same file and the singleton rebuilt, so the values below can
    // only come from disk.
    ReopenPrefs();
    EventTempData::Reset();
    EXPECT_EQ(EventTempData::Instance().SingleUnlockNum(), 2);
    // The suit counter was never raised; a 2 here would mean that it shares a key with the single
    // one.
    EXPECT_EQ(EventTempData::Instance().SuitUnlockNum(), 0);
    EXPECT_EQ(prefs().GetInt("CreateNewPlayer", -1), 1);
}

// What the first reads of the game state leave in a fresh data dir, read back with plain
// SQLite: the defaults and the kinds they are stored as.
TEST_F(EventTempDataTest, FirstReadsStoreTheDocumentedDefaultsAndKinds) {
    TempDir fresh;
    const std::string dataDir = fresh.path() + "/private";  // not even created yet
    // Replaces the fixture's store, so the keys found later come from the calls in this test.
    LocalPrefs::SetInstance(std::make_unique<LocalPrefs>(dataDir));
    CommonData::Instance().Init(FixtureAssets());
    ::GameData& g = CommonData::Instance().GameData();
    // These getters are called for their side effect: the first read of a missing key stores its
    // default.
    g.BodySaveSum();
    g.RoomPos();
    g.MusicSwitch();
    g.Saved();
    g.IsFirstGame();
    g.LastTime();
    EventTempData::Instance().Event_IsFirstGame();
    // Reading the flag leaves no row, so this write is what puts Event_IsFirstGame into the table,
    // as 0.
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
        // Joins kind and value into one text, such as "integer:0", so a number stored as text
        // would not match.
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) + ":" +
            reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    ASSERT_TRUE(rows.count("LastTime"));
    // The stamp changes from run to run, so only its kind is checked. The row is then removed to
    // let the rest be compared as a whole, which also catches an unexpected extra key.
    EXPECT_EQ(rows["LastTime"].rfind("text:", 0), 0u);
    rows.erase("LastTime");
    std::map<std::string, std::string> expected = {
        {"BodySaveSum", "integer:0"}, {"RoomPos", "integer:0"},       {"MusicSwitch", "integer:0"},
        {"Saved", "integer:1"},       {"FirstPlayGame", "integer:0"}, {"Event_IsFirstGame", "integer:0"},
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
