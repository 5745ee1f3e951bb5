/*
 * Covers a key-value store kept in an SQLite file: typed reads and writes, comma-separated lists,
 * and the moment at which changes reach the disk. Changes are visible to the store's own getters
 * at once but stay pending until the frame ends, focus is lost, the store closes or a commit is
 * asked for, and then go out in one transaction. ReopenPrefs is used to show that a value came
 * from the file and not from memory. Some tests open a second connection to see what is committed
 * or to block the store's writes.
 */
#include "data/LocalPrefs.h"

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/log_capture.h"
#include "engine/base/FrameEnd.h"
#include "engine/scene/World.h"
#include "support/test_world.h"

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
    // Two opposite defaults both come back, which is only possible if the first call stored
    // nothing.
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
    // The value doesn't fit 32 bits and is kept as text, so GetString finds it and ignores its own
    // default.
    EXPECT_EQ(prefs().GetString("Gold", "x"), "9000000000");  // big integers are decimal texts
}

TEST(LocalPrefsMemory, OnlyAStoreThatStaysInMemoryWarnsAndOnlyOnce) {
    TempDir dir;
    LogCapture log;
    {
        // The scope ends this store's life before the log is checked, so a warning given on
        // construction, on opening or on closing would be seen.
        LocalPrefs opened;  // how start-up builds it: default first, then the data dir
        ASSERT_TRUE(opened.Open(dir.path()));
        opened.SetInt("A", 1);
    }
    EXPECT_FALSE(log.Contains("in memory"));

    LocalPrefs memory;
    memory.SetInt("A", 1);
    memory.SetString("B", "x");
    int warnings = 0;
    // Each matching line adds one. Two writes went into the unopened store, so a warning per write
    // would give 2.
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
    // A bool is stored as the integer 1 or 0, so GetInt finds a value and doesn't use its default
    // 5.
    EXPECT_EQ(prefs().GetInt("D", 5), 1);
    EXPECT_TRUE(prefs().GetBool("D", false));
    EXPECT_FALSE(prefs().GetBool("E", true));
}

TEST_F(LocalPrefsTest, BoolIsTrueOnlyForOne) {
    prefs().SetInt("Flag", 2);
    // The stored 2 is neither taken as true nor treated as missing, as the default here is true
    // and the answer is false.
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
    // The cases hold an empty piece, a blank, a letter and a trailing comma. Only the first number
    // is asserted: one bad piece must not cost the whole list.
    for (const char* bad : {"12,,15", "12, 15", "12,x", "12,"}) {
        prefs().SetString("ShopSuit", bad);
        auto list = prefs().GetIntList("ShopSuit");
        ASSERT_FALSE(list.empty()) << bad;
        EXPECT_EQ(list.front(), 12) << bad;
    }
}

TEST_F(LocalPrefsTest, KeysAndValuesAreData) {
    // Key and value contain quotes and whole SQL statements. They have to reach the database as
    // bound data; the unrelated entry read back after reopening shows the table is still there.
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
    // A missing key gets the default written, whereas a value of another kind was left alone
    // above. That difference keeps a mistyped read from destroying data.
    EXPECT_EQ(prefs().GetInt("LastTime", 8), 8);
    EXPECT_TRUE(prefs().HasKey("LastTime"));
}

// Guards the range check of GetInt: a stored 64-bit integer is not cut to another number.
TEST_F(LocalPrefsTest, WideIntegersAreNotMangled) {
    // The store is closed first so the direct insert below works on the file without a second open
    // owner. The table already exists from the earlier opening.
    LocalPrefs::Reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() + "/prefs.sqlite3").c_str(), &db), SQLITE_OK);
        // 4294967301 is 2^32 + 5, so keeping just the low 32 bits would give 5. GetInt must return
        // its default instead.
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs (key, value) VALUES ('Wide', 4294967301)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ReopenPrefs();
    EXPECT_EQ(prefs().GetInt("Wide", 7), 7);  // not 5
    prefs().SetList("RoomItem", 30);
    prefs().SetList("RoomItem", 31);
    EXPECT_THAT(prefs().GetIntList("RoomItem"), ElementsAre(30, 31));
}

// A list key holding a number is damaged: it reads as empty (logged), and the next change
// keeps the old value aside under "<key>.damaged" and writes a proper list, so what the
// player gets from then on is kept.
TEST_F(LocalPrefsTest, ListKeyOfAnotherKindIsKeptAsideAndRewritten) {
    // Each kind of damage brings its own way to store it and its own check of the copy set aside,
    // because the copy must keep the original type.
    struct Case {
        const char* kind;
        std::function<void(LocalPrefs&)> store;
        std::function<bool(LocalPrefs&)> keptAside;
    };
    const Case cases[] = {
        {"integer", [](LocalPrefs& p) { p.SetInt("DressItem", 5); },
         [](LocalPrefs& p) { return p.GetInt("DressItem.damaged", 0) == 5; }},
        {"float", [](LocalPrefs& p) { p.SetFloat("DressItem", 2.5f); },
         [](LocalPrefs& p) { return p.GetFloat("DressItem.damaged", 0) == 2.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        prefs().Delete("DressItem");
        // The name for the copy has to be free again, or the second case would be set aside under
        // a numbered name.
        prefs().Delete("DressItem.damaged");
        c.store(prefs());
        LogCapture log;
        EXPECT_THAT(prefs().GetIntList("DressItem"), IsEmpty());
        EXPECT_TRUE(log.Contains("'DressItem' does not hold a list"));
        // The first call moves the damaged value aside and starts a new list; the second finds a
        // proper list and just appends.
        prefs().SetList("DressItem", 30);
        prefs().SetList("DressItem", 31);
        EXPECT_THAT(prefs().GetIntList("DressItem"), ElementsAre(30, 31));
        EXPECT_TRUE(c.keptAside(prefs()));
        ReopenPrefs();
        EXPECT_THAT(prefs().GetIntList("DressItem"), ElementsAre(30, 31));
        EXPECT_TRUE(c.keptAside(prefs()));
    }
    // A second damage in the same key does not overwrite the first one kept aside.
    prefs().SetInt("DressItem", 9);
    prefs().SetList("DressItem", 40);
    EXPECT_FLOAT_EQ(prefs().GetFloat("DressItem.damaged", 0), 2.5f);
    EXPECT_EQ(prefs().GetInt("DressItem.damaged-2", 0), 9);
    EXPECT_THAT(prefs().GetIntList("DressItem"), ElementsAre(40));
}

// What another reader of the file sees now: the value's text, or nothing.
std::optional<std::string> InTheFile(const std::string& dir, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2((dir + "/" + LocalPrefs::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and is gone after finalize, so it is copied into the
        // string here.
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // SQLite normally hands out a handle even when opening fails, so the close runs on both paths.
    sqlite3_close(db);
    return out;
}

TEST_F(LocalPrefsTest, AFramesChangesReachTheFileTogetherWhenItEnds) {
    // Pairs a name with one event that has to bring pending changes to the file. The world is
    // passed by reference to its owner so that an event may also destroy it.
    struct Way {
        const char* name;
        std::function<void(std::unique_ptr<engine::World>&)> end;
    };
    const Way ways[] = {
        {"the frame ends", [](auto& world) { world->Step(1.f / 60); }},
        {"the app loses focus", [](auto& world) { world->SetFocus(false); }},
        {"the game ends", [](auto& world) { world.reset(); }},
        {"the store closes", [](auto&) { LocalPrefs::Reset(); }},
    };
    int round = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ReopenPrefs();
        auto world = std::make_unique<engine::World>();
        prefs().SetString("LastTime", "kept");
        // Puts "kept" into the file and empties the queue, so the commit count taken next is a
        // clean base and the later delete has something to remove.
        engine::FrameEnd::Run(engine::FlushKind::Frame);
        const uint64_t commits = prefs().Commits();
        ++round;
        prefs().SetInt("RoomPos", round);
        prefs().SetList("DressItem", round);
        prefs().SetInt("RoomPos", round + 100);  // the same key again: written once, newest value
        prefs().Delete("LastTime");
        EXPECT_EQ(prefs().GetInt("RoomPos", 0), round + 100) << "read back at once";
        EXPECT_FALSE(InTheFile(dir.path(), "RoomPos")) << "not one transaction a change";
        EXPECT_EQ(InTheFile(dir.path(), "LastTime"), "kept");
        // Taken before the event, since writing out pending changes must not itself count as a
        // change.
        const uint64_t changes = LocalPrefs::Instance().Changes();
        way.end(world);
        EXPECT_EQ(InTheFile(dir.path(), "RoomPos"), std::to_string(round + 100));
        EXPECT_EQ(InTheFile(dir.path(), "DressItem"), std::to_string(round));
        EXPECT_FALSE(InTheFile(dir.path(), "LastTime")) << "deleted";
        // When the store has been closed there is no instance whose counters could be compared, so
        // that way is judged by the file alone.
        if (LocalPrefs::HasInstance()) {
            EXPECT_EQ(prefs().Commits(), commits + 1) << "one transaction for the frame";
            EXPECT_EQ(changes, prefs().Changes());
            EXPECT_EQ(prefs().PendingWrites(), 0u);
        }
        // The next way expects RoomPos to be absent from the file until its own event, so this
        // round's values have to go.
        prefs().Delete("RoomPos");
        prefs().Delete("DressItem");
        world.reset();
    }
}

TEST_F(LocalPrefsTest, ARefusedCommitWaitsIsToldOnceAndLandsWhenTheStoreTakesItAgain) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/" + LocalPrefs::kFileName).c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the store's commits are refused until
    // this connection ends its transaction.
    auto lock = [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); };
    auto unlock = [&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); };
    lock();
    prefs().SetList("DressItem", 12);
    engine::FrameEnd::Run(engine::FlushKind::Frame);
    EXPECT_TRUE(prefs().Failed());
    // A refused change stays queued and readable, so nothing is lost while the file is locked.
    EXPECT_EQ(prefs().PendingWrites(), 1u);
    EXPECT_THAT(prefs().GetIntList("DressItem"), ElementsAre(12)) << "the game goes on with it";
    EXPECT_TRUE(prefs().TakeFailureNotice());
    EXPECT_FALSE(prefs().TakeFailureNotice()) << "told once";
    // The second refusal belongs to the same run of failures, so it raises no new notice. Its
    // value joins the queued list, which later lands as "12,13".
    prefs().SetList("DressItem", 13);
    engine::FrameEnd::Run(engine::FlushKind::Frame);
    EXPECT_FALSE(prefs().TakeFailureNotice()) << "once for the whole run of refusals";
    prefs().RetryPending();
    EXPECT_TRUE(prefs().Failed()) << "still locked";

    unlock();
    EXPECT_TRUE(prefs().Commit());
    EXPECT_FALSE(prefs().Failed());
    EXPECT_EQ(prefs().PendingWrites(), 0u);
    EXPECT_EQ(InTheFile(dir.path(), "DressItem"), "12,13");

    lock();  // refused again later: the player hears again
    prefs().SetInt("RoomPos", 5);
    // The successful commit before this ended the earlier run of refusals, so this failure may
    // raise a notice again.
    EXPECT_FALSE(prefs().Commit(true));
    EXPECT_TRUE(prefs().TakeFailureNotice());
    unlock();
    sqlite3_close(other);
    engine::FrameEnd::Run(engine::FlushKind::Lasting);  // focus loss retries
    EXPECT_EQ(InTheFile(dir.path(), "RoomPos"), "5");
}

TEST_F(LocalPrefsTest, ASaveFileIsWrittenOnlyAfterThePreferencesItNames) {
    // The saved room can depend on items recorded here. If the save file came first and the
    // process stopped in between, it would refer to something the preferences don't know, so
    // SaveData has to commit them beforehand.
    prefs().SetList("DressItem", 1203);  // unlocked, then worn in the saved character
    LocalRoomData room;
    room.BGID = 20002;
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(room, "RoomSave_"));
    EXPECT_EQ(InTheFile(dir.path(), "DressItem"), "1203") << "without waiting for the frame's end";
}

}  // namespace
