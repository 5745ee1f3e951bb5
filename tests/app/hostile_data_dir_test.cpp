// A data dir edited by a hostile hand: slot numbers at the largest int, a linked doll folder,
// FIFOs and links where saves should be, temporary files of interrupted writes. One start of
// the game and two new dolls: nothing hangs, no existing doll is overwritten, nothing is
// written outside the data dir, and no file outside it is read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "support/file_text.h"
#include "app/AppOptions.h"
#include "app/GameScene.h"
#include "core/log_capture.h"
#include "data/LocalData.h"
#include "data/LocalDataManager.h"
#include "engine/scene/World.h"
#include "support/reset_singletons.h"
#include "support/scene_input.h"

namespace fs = std::filesystem;

namespace {


// Writes the preferences before the game first runs. The plain CREATE TABLE fails if the table is
// there already, so call this at most once per data dir. A failed ASSERT leaves only this
// function, not the test that called it.
void SetCount(const fs::path& dir, int count) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps the numbers as integers. INT_MAX goes
    // in as 2147483647.
    const std::string sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value);"
                            "INSERT INTO prefs VALUES ('BodySaveSum', " + std::to_string(count) + "), ('FirstPlayGame', 1), ('Saved', 1);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The doll files of the folder: name → bytes.
std::map<std::string, std::string> Dolls(const fs::path& folder) {
    std::map<std::string, std::string> out;
    // With an error code the iterator of a missing folder is simply at its end, so the result is
    // an empty map instead of an exception.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // BodySave_1.data passes, while BodySave_1.data.bak and BodySave_1.data.tmp-Xy34Zw fail on
        // their ending. symlink_status does not follow links, so links and FIFOs are left out
        // before ReadAll; opening a FIFO to read can block until something writes to it.
        if (name.rfind("BodySave_", 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".data" &&
            fs::is_regular_file(fs::symlink_status(e.path())))
            out[name] = ReadAll(e.path());
    }
    return out;
}

// Case and the fixture need each other: the callbacks take the fixture, and the fixture is
// parameterized by Case. References to the declared class are enough for the std::function types.
class HostileDataDir;

// arrange runs after SetUp has written the ordinary save files and spoils them before the game
// starts. check runs after both dolls were tried, with the world still alive.
struct Case {
    const char* name;
    std::function<void(HostileDataDir&)> arrange;
    std::function<void(HostileDataDir&)> check;
};

// The members are public because the callbacks in kCases are plain lambdas and functions, not
// members of the fixture.
class HostileDataDir : public ::testing::TestWithParam<Case> {
public:
    fs::path dir_, outside_;
    std::string dollBytes_, roomBytes_;
    std::map<std::string, std::string> dollsBefore_;
    // Counts the rounds in which the room came back after Save, not the files on disk; the checks
    // compare the two.
    int dollsSaved_ = 0;

    void SetUp() override {
        // Process id and case name together keep parallel runs and cases in separate folders.
        const std::string tag = std::to_string(::getpid()) + "_" + GetParam().name;
        dir_ = fs::temp_directory_path() / ("atelier_hostile_" + tag);
        outside_ = fs::temp_directory_path() / ("atelier_hostile_outside_" + tag);
        fs::remove_all(dir_);
        fs::remove_all(outside_);
        fs::create_directories(dir_ / "BodyDir");
        fs::create_directories(outside_);
        // Singletons outlive a single test in the process, so they are cleared here and again in
        // TearDown; otherwise one case would start with the state of the last.
        ResetAllSingletons();
        // A returning player: one doll, placed in the room with a chair.
        LocalDataManager files(dir_.string());
        LocalRoleData doll;
        doll.SaveNameID = 1;
        doll.BodyColor = 1;
        doll.HairColor = "5A3D5C";
        doll.NickName = "Doll 1";
        doll.roleData = {101, 301};
        // The slot number from SaveNameID completes the file name, here BodySave_1.data. The room
        // below sets no slot and ends up as RoomSave_0.data.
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
        // Kept so that cases can plant exact copies and compare bytes later, even after arrange
        // has moved or removed the originals.
        dollBytes_ = ReadAll(dir_ / "BodyDir/BodySave_1.data");
        roomBytes_ = ReadAll(dir_ / "RoomSave_0.data");
        WriteAll(outside_ / "victim", "precious\n");
    }
    void TearDown() override {
        // The world goes first, while the log capture and the singletons it may still use exist.
        // remove_all deletes a link itself and not its target, so the outside folder needs its own
        // call.
        world_.reset();
        log_.reset();
        ResetAllSingletons();
        fs::remove_all(dir_);
        fs::remove_all(outside_);
    }

    void Play(float seconds) {
        // Time advances in fixed steps of 1/30 s, so Play(3) is about 90 frames however fast the
        // machine is.
        for (float t = 0; t < seconds; t += kFrame) world_->Step(kFrame);
    }
    bool Tap(const std::string& path) {
        // A missing node gives false without failing the test. Callers ignore the result for
        // windows that may not be open and assert it where the control must be there.
        if (!world_->Find(path)) return false;
        bool ok = TapNode(*world_, path, kFrame);
        Play(0.2f);
        return ok;
    }
    // One start, two new dolls from the room's add button, then the app loses focus.
    void PlayTwoNewDolls() {
        // Capturing starts before the world is built, so messages about save files read during
        // start are included.
        log_ = std::make_unique<LogCapture>(20000);
        engine::WorldOptions wo;
        wo.assetsDir = ATELIER_TEST_ASSETS;
        wo.seed = 7;
        world_ = std::make_unique<engine::World>(wo);
        app::AppOptions options;
        options.dataDir = dir_.string();
        options.assetsDir = ATELIER_TEST_ASSETS;
        options.headless = true;
        options.lang = "en";
        // A failure here returns from this function only. The test body still runs the case's
        // check, which then finds dollsSaved_ at 0.
        ASSERT_TRUE(app::BuildGameScene(*world_, options));
        Play(2.5f);
        Tap("CanvasRoot/CanvasWindows/MatrixPanel/Window/Close");
        ASSERT_TRUE(Tap("CanvasRoot/Canvas/StartPanel/BG/Start"));
        Play(3);
        Tap("CanvasRoot/CanvasEffect/RatePanel/Google/Google/Close");  // the first room ever
        for (int i = 0; i < 2; ++i) {
            // No add button ends the loop, leaving dollsSaved_ short of 2 for the check to report.
            if (!Tap("CanvasRoot/Canvas/RoomPanel/UI/Scroll/Vertical/RoomBodyVerticalItem/Viewport/Content/AddBG/Add")) break;
            Play(3);
            Tap("CanvasRoot/CanvasWindows/BookPanel/BG/Close");
            Play(0.5f);
            Tap("CanvasRoot/Canvas/DressPanel/UI/MenuPanel/Save");
            Play(3);
            // When the doll cannot be written the dress screen stays and the room is not found, so
            // the doll is not counted. With the linked folder this happens in the first round and
            // the count stays 0.
            if (!world_->Find("CanvasRoot/Canvas/RoomPanel")) break;
            ++dollsSaved_;
        }
        // The checks read the disk while the world still exists, so what they expect has to be
        // written by the end of this step, not when the world is destroyed.
        world_->SetFocus(false);
        Play(0.2f);
    }
    // The dolls now in BodyDir that were not there before the run.
    std::map<std::string, std::string> NewDolls() {
        std::map<std::string, std::string> fresh;
        // Compares names only. An old doll with changed bytes is not new here; ExpectOldDollsKept
        // catches that.
        for (auto& [name, bytes] : Dolls(dir_ / "BodyDir"))
            if (!dollsBefore_.count(name)) fresh[name] = bytes;
        return fresh;
    }
    // Every doll there before is there still, byte for byte.
    void ExpectOldDollsKept() {
        // now[name] yields an empty string for a file that is gone, so a deleted doll fails the
        // comparison just as an overwritten one does.
        auto now = Dolls(dir_ / "BodyDir");
        for (auto& [name, bytes] : dollsBefore_) EXPECT_EQ(now[name], bytes) << name << " was overwritten";
    }
    bool RoomHoldsTheChair() {
        // A fresh manager reads the file from disk, so the answer does not depend on what the game
        // holds in memory. A room that cannot be read counts as having no chair.
        auto room = LocalDataManager(dir_.string()).ReadData<LocalRoomData>("RoomSave_0.data");
        if (!room) return false;
        for (auto& i : room->localRoomDataItems)
            if (i.type == RoomMoveType::Decorate && i.ID == 30001) return true;
        return false;
    }

    static constexpr float kFrame = 1.f / 30.f;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<LogCapture> log_;
};

TEST_P(HostileDataDir, NothingHangsIsOverwrittenOrLeavesTheDataDir) {
    const Case& c = GetParam();
    c.arrange(*this);
    // Taken after arrange, so the doll files a case plants count as old ones and must survive too.
    dollsBefore_ = Dolls(dir_ / "BodyDir");
    PlayTwoNewDolls();
    c.check(*this);
    EXPECT_EQ(ReadAll(outside_ / "victim"), "precious\n") << "a file outside the data dir was written";
}

// The usual outcome: whatever was spoiled, the player still gets two dolls, in two files not there
// before, and loses none.
void TwoNewDollsOfTheirOwn(HostileDataDir& t) {
    EXPECT_EQ(t.dollsSaved_, 2);
    t.ExpectOldDollsKept();
    auto fresh = t.NewDolls();
    EXPECT_EQ(fresh.size(), 2u) << "each new doll has a file of its own";
    // Each file holds its own doll, named after its own slot.
    for (auto& [name, bytes] : fresh) {
        // 9 is the length of "BodySave_" and 5 that of ".data": BodySave_12.data has 16
        // characters, and 16 - 9 - 5 = 2 leaves "12". The closing quote in the search below keeps
        // "Doll 1" from matching "Doll 12".
        const std::string slot = name.substr(9, name.size() - 9 - 5);
        EXPECT_NE(bytes.find("\"NickName\":\"Doll " + slot + "\""), std::string::npos) << name << ": " << bytes;
    }
}

const Case kCases[] = {
    {"slot_file_at_the_largest_int",
     [](HostileDataDir& t) {
         // 2147483647 is the largest int, so a new slot cannot be found by adding one to the
         // highest in use.
         fs::copy_file(t.dir_ / "BodyDir/BodySave_1.data", t.dir_ / "BodyDir/BodySave_2147483647.data");
     },
     TwoNewDollsOfTheirOwn},
    {"count_at_the_largest_int", [](HostileDataDir& t) { SetCount(t.dir_, INT_MAX); }, TwoNewDollsOfTheirOwn},
    {"count_and_files_at_the_top",
     [](HostileDataDir& t) {
         SetCount(t.dir_, INT_MAX);
         fs::copy_file(t.dir_ / "BodyDir/BodySave_1.data", t.dir_ / "BodyDir/BodySave_2147483647.data");
         // Only the .bak exists for this slot. Dolls() does not list it, so ExpectOldDollsKept
         // says nothing about the slot and the check below asks for it by name.
         fs::copy_file(t.dir_ / "BodyDir/BodySave_1.data", t.dir_ / "BodyDir/BodySave_2147483646.data.bak");
     },
     [](HostileDataDir& t) {
         TwoNewDollsOfTheirOwn(t);
         EXPECT_FALSE(t.NewDolls().count("BodySave_2147483646.data")) << "a slot with a last good copy is taken";
     }},
    {"doll_folder_linked_outside",
     [](HostileDataDir& t) {
         // The doll moves out first and BodyDir becomes a link to its new home, so the same path
         // still leads to a real doll file, but one outside the data dir.
         fs::rename(t.dir_ / "BodyDir/BodySave_1.data", t.outside_ / "BodySave_1.data");
         fs::remove_all(t.dir_ / "BodyDir");
         fs::create_directory_symlink(t.outside_, t.dir_ / "BodyDir");
     },
     [](HostileDataDir& t) {
         // The exact set of names also catches temporary files or backups left outside, not just
         // finished saves.
         std::set<std::string> names;
         for (auto& e : fs::directory_iterator(t.outside_)) names.insert(e.path().filename().string());
         EXPECT_EQ(names, (std::set<std::string>{"BodySave_1.data", "victim"})) << "no save landed outside";
         EXPECT_EQ(t.dollsSaved_, 0) << "a doll that cannot be written stays on screen";
         EXPECT_EQ(ReadAll(t.outside_ / "BodySave_1.data"), t.dollBytes_);
     }},
    {"room_save_is_a_fifo",
     [](HostileDataDir& t) {
         fs::remove(t.dir_ / "RoomSave_0.data");
         // Nothing ever writes to this FIFO, so a plain blocking open for reading would never
         // return and the test would not end.
         ASSERT_EQ(::mkfifo((t.dir_ / "RoomSave_0.data").c_str(), 0644), 0);
     },
     [](HostileDataDir& t) {
         TwoNewDollsOfTheirOwn(t);
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.dir_ / "RoomSave_0.data"))) << "the next save is a file";
         bool asideFifo = false;
         // The end of the set-aside name varies, so it is found by its prefix.
         for (auto& e : fs::directory_iterator(t.dir_))
             if (e.path().filename().string().rfind("RoomSave_0.data.unreadable-", 0) == 0)
                 asideFifo = fs::is_fifo(fs::symlink_status(e.path()));
         EXPECT_TRUE(asideFifo) << "the FIFO is set aside, not written into";
         EXPECT_TRUE(t.log_->Contains("RoomSave_0.data is a FIFO, not read"));
     }},
    {"placed_doll_save_is_a_fifo",
     [](HostileDataDir& t) {
         fs::remove(t.dir_ / "BodyDir/BodySave_1.data");
         ASSERT_EQ(::mkfifo((t.dir_ / "BodyDir/BodySave_1.data").c_str(), 0644), 0);
     },
     [](HostileDataDir& t) {
         EXPECT_EQ(t.dollsSaved_, 2);
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(t.dir_ / "BodyDir/BodySave_1.data"))) << "left alone";
         EXPECT_EQ(t.NewDolls().size(), 2u);
         // The FIFO was not in dollsBefore_, as Dolls() skips it, so a regular file now in slot 1
         // would show up as a new doll.
         EXPECT_FALSE(t.NewDolls().count("BodySave_1.data"));
         EXPECT_TRUE(t.RoomHoldsTheChair());
     }},
    {"room_save_links_outside",
     [](HostileDataDir& t) {
         WriteAll(t.outside_ / "room", t.roomBytes_);
         fs::remove(t.dir_ / "RoomSave_0.data");
         // The backup must go as well: if it stayed, a chair found later could have come from it
         // and would not show that the link was followed.
         fs::remove(t.dir_ / "RoomSave_0.data.bak");
         fs::create_symlink(t.outside_ / "room", t.dir_ / "RoomSave_0.data");
     },
     [](HostileDataDir& t) {
         EXPECT_EQ(ReadAll(t.outside_ / "room"), t.roomBytes_) << "the link's target is not written";
         // symlink_status looks at the entry itself, so a link still in place would fail here even
         // though its target is a regular file.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.dir_ / "RoomSave_0.data")));
         EXPECT_FALSE(t.RoomHoldsTheChair()) << "the file outside was not read";
     }},
    {"temporary_files_of_interrupted_writes",
     [](HostileDataDir& t) {
         // The leftovers differ on purpose: a complete room, a record cut off in the middle, a
         // complete doll and a link to the victim file. Clearing the link must not touch its
         // target, which the test body compares at the end.
         WriteAll(t.dir_ / "RoomSave_0.data.bak.tmp-link4242", t.roomBytes_);
         WriteAll(t.dir_ / "RoomSave_0.data.tmp-Ab12Cd", "{\"recordType\":");
         WriteAll(t.dir_ / "BodyDir/BodySave_1.data.tmp-Xy34Zw", t.dollBytes_);
         fs::create_symlink(t.outside_ / "victim", t.dir_ / "BodyDir/BodySave_9.data.tmp-link1");
         WriteAll(t.dir_ / "notes.txt", "mine");
     },
     [](HostileDataDir& t) {
         TwoNewDollsOfTheirOwn(t);
         for (auto folder : {t.dir_, t.dir_ / "BodyDir"})
             for (auto& e : fs::directory_iterator(folder))
                 EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path() << " is left";
         EXPECT_EQ(ReadAll(t.dir_ / "notes.txt"), "mine") << "only the game's temporary files go";
         EXPECT_TRUE(t.RoomHoldsTheChair());
     }},
};

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores, and it must be unique. SetUp also builds the folder names from it.
INSTANTIATE_TEST_SUITE_P(Cases, HostileDataDir, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
