// A returning player's data dir, damaged in the ways a phone or a desktop damages it, then
// one start of the game and one new doll: no existing doll changes, the room keeps its
// items (or a kept copy holds them), and the player is told what happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "support/file_text.h"
#include "app/AppOptions.h"
#include "app/GameScene.h"
#include "data/CommonData.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"

namespace fs = std::filesystem;

namespace {


// A store holding what a returning player's store holds, plus `extra` SQL.
void MakeStore(const fs::path& dir, const std::string& extra = "") {
    // The value column has no declared type, so SQLite keeps numbers and text just as they are
    // written. Since key is the primary key, `extra` has to update the three keys inserted here
    // and may insert only others.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
        "INSERT INTO prefs VALUES ('BodySaveSum', 1), ('FirstPlayGame', 1), ('Saved', 0);" + extra;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// `damage` runs on the directory after the intact saves are written and before the game starts.
struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    int toldText;  // the text ID the player must see; 0: nothing to tell
    bool roomFileDamaged = false;
};

class DamagedDataDir : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // Process ID, seed and counter keep runs side by side apart. The counter is static because
        // each test gets a new fixture object.
        dir_ = fs::temp_directory_path() / ("atelier_damaged_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            std::to_string(counter_++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "BodyDir");
        ResetAllSingletons();
        // The saves of an earlier run: one doll, placed in the room with a chair.
        LocalDataManager files(dir_.string());
        LocalRoleData doll;
        doll.SaveNameID = 1;
        doll.BodyColor = 1;
        doll.HairColor = "5A3D5C";
        doll.NickName = "Doll 1";
        doll.roleData = {101, 301};
        // SaveData completes the path with the save number and the extension: doll 1 ends up in
        // BodySave_1.data, the room in RoomSave_0.data.
        ASSERT_TRUE(files.SaveData(doll, "//BodyDir/BodySave_"));
        LocalRoomData room;
        room.BGID = 20003;
        LocalRoomDataItem placed;
        placed.type = RoomMoveType::Body;
        placed.SaveNameID = 1;
        LocalRoomDataItem chair;
        chair.ID = 30001;
        chair.posX = 120;
        room.localRoomDataItems = {placed, chair};
        ASSERT_TRUE(files.SaveData(room, "RoomSave_"));
        // Read back from disk rather than built by hand, so the later comparison is with exactly
        // what the game's own writer produced.
        dollBytes_ = ReadAll(dir_ / "BodyDir/BodySave_1.data");
        roomBytes_ = ReadAll(dir_ / "RoomSave_0.data");
    }
    void TearDown() override {
        world_.reset();
        ResetAllSingletons();
        fs::remove_all(dir_);
    }
    // Runs the game for `seconds`, noting every toast text shown.
    void Play(float seconds) {
        // Toasts are noted frame by frame because one may have vanished by the time the test
        // checks. The set keeps each text once, however long it stays up.
        for (float t = 0; t < seconds; t += kFrame) {
            world_->Step(kFrame);
            if (auto* n = world_->Find("CanvasRoot/CanvasTips/Toast/Text"))
                if (auto* text = n->GetComponent<engine::Text>(); text && !text->text.empty()) told_.insert(text->text);
        }
    }
    bool Tap(const std::string& path) {
        bool ok = TapNode(*world_, path, kFrame);
        // Lets the game react to the tap, and notes any toast it brings up.
        Play(0.2f);
        return ok;
    }
    std::string Text(int id) {
        auto* row = CommonData::Instance().LanguageData.find(id);
        // The placeholder matches no real toast, so a missing row fails the check and shows its ID
        // in the message.
        return row ? row->text : "<missing " + std::to_string(id) + ">";
    }

    static constexpr float kFrame = 1.f / 30.f;
    static inline int counter_ = 0;
    fs::path dir_;
    std::string dollBytes_, roomBytes_;
    std::unique_ptr<engine::World> world_;
    std::set<std::string> told_;
};

TEST_P(DamagedDataDir, NextStartAndOneSaveLoseNothingAndTellThePlayer) {
    const Case& c = GetParam();
    // Has to happen before the scene is built, because the start itself must meet the damaged
    // files.
    c.damage(dir_);

    engine::WorldOptions wo;
    wo.assetsDir = ATELIER_TEST_ASSETS;
    wo.seed = 7;
    world_ = std::make_unique<engine::World>(wo);
    app::AppOptions options;
    options.dataDir = dir_.string();
    options.assetsDir = ATELIER_TEST_ASSETS;
    options.headless = true;
    options.lang = "en";
    ASSERT_TRUE(app::BuildGameScene(*world_, options));
    Play(2.5f);
    // Some windows open only in some of the cases, so they are closed if present; left open, they
    // could take the taps meant for the screen below.
    if (world_->Find("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close")) Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close");
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/BG/Start"));
    Play(3);
    // Must hold even where the store is lost or unreadable: the save files alone have to be enough
    // to recognise a returning player.
    ASSERT_TRUE(world_->Find("CanvasRoot/Canvas/RoomPanel")) << "saves on disk: a returning player goes to the room";
    if (world_->Find("CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close")) Tap("CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close");

    // One new doll, saved from the room's add button.
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/AddBG/Add"));
    Play(3);
    // The book window opens by itself on the first dress screen of a launch.
    if (world_->Find("CanvasRoot/CanvasWindows/BookPanel/BG/Close")) Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
    Play(0.5f);
    ASSERT_TRUE(Tap("CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save"));
    Play(3);
    ASSERT_TRUE(world_->Find("CanvasRoot/Canvas/RoomPanel"));
    // Sends the game to the background before its files are read back, as when a player leaves it.
    world_->SetFocus(false);

    // Compares bytes and not fields, so even rewriting the same doll in another form would fail.
    EXPECT_EQ(ReadAll(dir_ / "BodyDir/BodySave_1.data"), dollBytes_) << "the old doll is untouched";
    auto files = LocalDataManager(dir_.string());
    auto fresh = files.ReadData<LocalRoleData>("BodyDir/BodySave_2.data");
    ASSERT_TRUE(fresh) << "the new doll got a slot of its own";
    // The number must come after the highest doll on disk. With the stored count at 0, numbering
    // by the count alone would give 1 and overwrite the old doll.
    EXPECT_EQ(fresh->SaveNameID, 2);

    if (c.roomFileDamaged) {
        // The damaged room is kept whole beside the new one.
        bool kept = false;
        // Checks only the start of the file name; whatever follows the dash is left open. The
        // content must equal the damaged bytes that the case put aside.
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("RoomSave_0.data.unreadable-", 0) == 0)
                kept = ReadAll(e.path()) == ReadAll(dir_ / "kept_room_bytes");
        EXPECT_TRUE(kept);
    } else {
        // Items are reduced to type and number, where a doll's number is its save number: {1, 1}
        // is the old doll and {3, 30001} the chair. A superset is enough, since the new doll may
        // have been placed in the room too.
        auto room = files.ReadData<LocalRoomData>("RoomSave_0.data");
        ASSERT_TRUE(room);
        std::vector<std::pair<int, int>> items;
        for (auto& i : room->localRoomDataItems) items.emplace_back(static_cast<int>(i.type), i.type == RoomMoveType::Body ? i.SaveNameID : i.ID);
        EXPECT_THAT(items, ::testing::IsSupersetOf({std::pair{1, 1}, std::pair{3, 30001}}));
    }
    // For a case with nothing to tell, any toast at all is a failure, so harmless damage must be
    // repaired silently.
    if (c.toldText) EXPECT_THAT(told_, ::testing::Contains(Text(c.toldText)));
    else EXPECT_THAT(told_, ::testing::IsEmpty());
}

const Case kCases[] = {
    {"random_bytes", [](const fs::path& d) { WriteAll(d / "prefs.sqlite3", std::string(64, '\x5a')); }, 13001},
    {"cut_short", [](const fs::path& d) {
         // 1000 bytes keep the 100-byte SQLite header whole but cut the first page short, as its
         // default size is 4096.
         MakeStore(d);
         std::string bytes = ReadAll(d / "prefs.sqlite3");
         WriteAll(d / "prefs.sqlite3", bytes.substr(0, 1000));
     }, 13001},
    {"bit_flipped_header", [](const fs::path& d) {
         MakeStore(d);
         std::string bytes = ReadAll(d / "prefs.sqlite3");
         // Byte 5 is the "e" of the text "SQLite format 3" that opens every database file.
         // Flipping its lowest bit makes it "d", so the file is no longer recognised as a database
         // although all the rest is intact.
         bytes[5] ^= 0x01;
         WriteAll(d / "prefs.sqlite3", bytes);
     }, 13001},
    {"folder_in_its_place", [](const fs::path& d) { fs::create_directories(d / "prefs.sqlite3" / "x"); }, 13001},
    {"empty_file", [](const fs::path& d) { WriteAll(d / "prefs.sqlite3", ""); }, 0},
    {"store_lost", [](const fs::path&) {}, 0},
    {"count_holds_text", [](const fs::path& d) {
         // The untyped column keeps 'abc' as text, so the game finds a word where it expects the
         // number of dolls.
         MakeStore(d, "UPDATE prefs SET value = 'abc' WHERE key = 'BodySaveSum';");
     }, 0},
    {"count_behind_the_files", [](const fs::path& d) {
         // The store says no doll exists while BodySave_1.data lies on disk.
         MakeStore(d, "UPDATE prefs SET value = 0 WHERE key = 'BodySaveSum';");
     }, 0},
    {"list_keys_with_bad_pieces", [](const fs::path& d) {
         // Each list has a good piece followed by a bad one. The start must get through them
         // without a message to the player.
         MakeStore(d, "INSERT INTO prefs VALUES ('ShopADSSuit', '1,x'), ('UnlockBgBigType', '5,x'), ('DressItem', '12,abc');");
     }, 0},
    {"room_file_unreadable", [](const fs::path& d) {
         MakeStore(d);
         // The store is intact here, so the message has to be the one about the room, 13003, and
         // not 13001.
         std::string bytes = ReadAll(d / "RoomSave_0.data");
         bytes[bytes.size() / 2] = '\x01';
         WriteAll(d / "RoomSave_0.data", bytes);
         // A second copy of the damaged bytes, because the game writes a new room file under the
         // original name before the test compares.
         WriteAll(d / "kept_room_bytes", bytes);
     }, 13003, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDataDir, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
