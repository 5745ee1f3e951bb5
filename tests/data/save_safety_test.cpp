// Nothing the player made is lost to a damaged file, a full disk or a locked store: bad
// files are set aside, every save keeps its last good copy, slots never reuse a file.
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/file_text.h"
#include "core/log_capture.h"
#include "data/AtomicFile.h"
#include "support/test_world.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

namespace {


// Files in `dir` whose name contains `part`.
std::vector<std::string> NamesWith(const fs::path& dir, const std::string& part) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path().filename().string());
    // directory_iterator gives names in no fixed order, so they are sorted and callers may compare
    // the result with an ordered list.
    std::sort(out.begin(), out.end());
    return out;
}

// ---- the preference store ----

class DamagedStore : public ::testing::Test {
protected:
    // A store that held a few values, closed.
    void MakeGoodStore() {
        // prefs closes in its destructor on return, so the caller may then rewrite the file's
        // bytes. A failing ASSERT leaves just this helper; the calling test runs on.
        LocalPrefs prefs(dir.path());
        ASSERT_EQ(prefs.State(), PrefsState::Ok);
        prefs.SetInt("BodySaveSum", 3);
        prefs.SetString("DressItem", "12,15");
    }
    fs::path StorePath() const { return fs::path(dir.path()) / LocalPrefs::kFileName; }
    TempDir dir;
};

// Each case builds the same good store, damages it on disk and opens it again. The damaged bytes
// have to turn up unchanged under SetAsidePath(), and the replacement has to keep a value across a
// second open.
TEST_F(DamagedStore, UnreadableFileIsSetAsideWithItsBytesAndAFreshStoreIsUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& p) {
             fs::remove(p.string() + "-wal");
             // The length is given because the text is binary: 2 + 27 + 2 bytes and the literal's
             // closing NUL make 32, so another text needs another number.
             WriteAll(p, std::string("\x13\x99garbage that is not a store\x01\x02", 32));
         }},
        {"cut short", [](const fs::path& p) {
             // Fold the journal in first, so the file itself holds the pages, then halve it.
             {
                 sqlite3* db = nullptr;
                 sqlite3_open(p.c_str(), &db);
                 // TRUNCATE copies the journal's pages over and empties the journal; the change to
                 // DELETE mode then takes the store out of WAL, which needs this to be the sole
                 // open connection.
                 sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
             }
             std::string bytes = ReadAll(p);
             fs::remove(p.string() + "-wal");
             fs::remove(p.string() + "-shm");
             // The cut keeps SQLite's 100-byte header plus half the file's length: 12288 bytes
             // would become 100 + 6144 = 6244. The file still starts like a store, but pages are
             // missing.
             WriteAll(p, bytes.substr(0, 100 + bytes.size() / 2));
         }},
        {"flipped bit in the header", [](const fs::path& p) {
             std::string bytes = ReadAll(p);
             // Byte 3 is the 'i' of that text: 0x69 ^ 0x10 is 0x79, a 'y', and SQLite no longer
             // takes the file for a database.
             bytes[3] ^= 0x10;  // "SQLite format 3"
             WriteAll(p, bytes);
         }},
        // Passes quick_check: only the full check compares an index with its rows.
        {"key changed in its row, not in its index", [](const fs::path& p) {
             std::string bytes = ReadAll(p);
             const size_t at = bytes.find("BodySaveSum");
             ASSERT_NE(at, std::string::npos);
             // Both copies have to be found before one is changed: with a single copy the edit
             // would just rename the key and leave the file consistent.
             ASSERT_NE(bytes.find("BodySaveSum", at + 1), std::string::npos) << "row and index both hold it";
             bytes[at + 4] ^= 0x01;  // 'S' becomes 'R'
             WriteAll(p, bytes);
         }},
        {"a folder in its place", [](const fs::path& p) {
             fs::remove(p);
             fs::remove(p.string() + "-wal");
             fs::remove(p.string() + "-shm");
             fs::create_directories(p / "inner");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from an empty folder, so a set-aside file or journal from the case before cannot
        // meet this one.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        MakeGoodStore();
        c.damage(StorePath());
        const bool wasFolder = fs::is_directory(StorePath());
        // Take the bytes before LocalPrefs opens the store, since opening moves the file away. A
        // folder has none, so "inner" is looked for instead.
        const std::string damaged = wasFolder ? std::string() : ReadAll(StorePath());

        // The capture has to exist before prefs, because the store is set aside, and the log line
        // written, while prefs is being constructed.
        LogCapture log;
        LocalPrefs prefs(dir.path());
        EXPECT_EQ(prefs.State(), PrefsState::SetAside);
        ASSERT_FALSE(prefs.SetAsidePath().empty());
        EXPECT_THAT(prefs.SetAsidePath(), ::testing::HasSubstr(".damaged-"));
        ASSERT_TRUE(fs::exists(prefs.SetAsidePath())) << "set aside, never deleted";
        if (wasFolder) EXPECT_TRUE(fs::exists(fs::path(prefs.SetAsidePath()) / "inner"));
        else EXPECT_EQ(ReadAll(prefs.SetAsidePath()), damaged);
        EXPECT_TRUE(log.Contains(prefs.SetAsidePath())) << "the log names where it went";
        // The fresh store is a real file: what is written now survives.
        prefs.SetInt("RoomPos", 40);
        // prefs stays open here, so the end of the frame is what has to bring the value to disk
        // before a second LocalPrefs looks for it.
        engine::FrameEnd::Run(engine::FlushKind::Frame);
        LocalPrefs again(dir.path());
        EXPECT_EQ(again.State(), PrefsState::Ok);
        EXPECT_EQ(again.GetInt("RoomPos", 0), 40);
    }
}

TEST_F(DamagedStore, AStoreSQLiteWillOnlyReadIsSetAsideAndItsValuesCarriedOver) {
    MakeGoodStore();
    {
        LocalPrefs prefs(dir.path());
        prefs.SetList("DressItem", 20);
    }
    std::string bytes = ReadAll(StorePath());
    // In SQLite's header byte 18 is the write version and byte 19 the read version, both 2 for
    // WAL. Raising just the first leaves the file readable but not writable, so its values can
    // still be copied into a new store.
    ASSERT_EQ(bytes[18], 2) << "a WAL store";
    bytes[18] ^= 0x01;  // the write version: 3 is a format this SQLite may only read
    WriteAll(StorePath(), bytes);
    {
        LogCapture log;
        LocalPrefs prefs(dir.path());
        EXPECT_EQ(prefs.State(), PrefsState::SetAside);
        ASSERT_TRUE(fs::exists(prefs.SetAsidePath()));
        EXPECT_EQ(ReadAll(prefs.SetAsidePath()), bytes) << "kept as it was";
        EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 3);
        prefs.SetInt("RoomPos", 40);
        EXPECT_TRUE(prefs.Commit(true)) << "commits land again";
    }
    LocalPrefs again(dir.path());
    EXPECT_EQ(again.State(), PrefsState::Ok);
    EXPECT_EQ(again.GetInt("BodySaveSum", 0), 3) << "the doll count is kept";
    EXPECT_THAT(again.GetIntList("DressItem"), ElementsAre(12, 15, 20)) << "and the unlocks";
    EXPECT_EQ(again.GetInt("RoomPos", 0), 40);
}

TEST_F(DamagedStore, AStoreLockedAtTheStartIsMergedIntoOnceItIsFree) {
    MakeGoodStore();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE by itself still lets other connections read.
    // locking_mode=EXCLUSIVE shuts them out too, so LocalPrefs cannot read the stored values when
    // it starts.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    LocalPrefs prefs(dir.path());
    ASSERT_EQ(prefs.State(), PrefsState::Locked);
    EXPECT_TRUE(prefs.Failed()) << "so the main loop tries it again";
    EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 0) << "not known yet";
    EXPECT_EQ(prefs.GetInt("RadomTimes", 3), 3);
    // With the store locked there is no old list to append to. The additions have to be remembered
    // as additions, because writing "20,21" later as the whole list would lose 12 and 15.
    prefs.SetList("DressItem", 20);
    prefs.SetList("DressItem", 21);
    EXPECT_THAT(prefs.GetIntList("DressItem"), ElementsAre(20, 21)) << "what this run added";
    prefs.SetInt("RoomPos", 7);
    engine::FrameEnd::Run(engine::FlushKind::Frame);
    prefs.RetryPending();
    EXPECT_EQ(prefs.State(), PrefsState::Locked) << "still held";
    EXPECT_TRUE(prefs.TakeFailureNotice()) << "the player is told once";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // Under locking_mode=EXCLUSIVE a COMMIT keeps the file lock, so it is closing this connection
    // that frees the store for the retry.
    sqlite3_close(other);
    prefs.RetryPending();
    EXPECT_EQ(prefs.State(), PrefsState::Ok);
    EXPECT_FALSE(prefs.Failed());
    EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 3) << "no default was written over it";
    EXPECT_THAT(prefs.GetIntList("DressItem"), ElementsAre(12, 15, 20, 21)) << "merged, not replaced";
    EXPECT_EQ(prefs.GetInt("RoomPos", 0), 7);
    EXPECT_FALSE(prefs.HasKey("RadomTimes")) << "a default read while locked is not stored";
}

TEST_F(DamagedStore, AnEmptyFileIsAnEmptyStoreAndAGoodOneIsLeftAlone) {
    // SQLite takes a file of zero bytes for a new, empty database, so the state has to be Ok and
    // nothing may be set aside.
    WriteAll(StorePath(), "");
    {
        LocalPrefs prefs(dir.path());
        EXPECT_EQ(prefs.State(), PrefsState::Ok);
        prefs.SetInt("BodySaveSum", 2);
    }
    LocalPrefs prefs(dir.path());
    EXPECT_EQ(prefs.State(), PrefsState::Ok);
    EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 2);
    EXPECT_THAT(NamesWith(dir.path(), ".damaged-"), IsEmpty());
}

TEST_F(DamagedStore, NoStoreInTheDataDirIsSaidAndLeavesNothingBehind) {
    // A file where the data dir should be: nothing can be created there.
    const std::string notADir = dir.path() + "/file";
    WriteAll(notADir, "x");
    // The store's path would lead through a plain file, so it can be neither opened nor created.
    // There is no store to set aside, and the file in the way must keep its content.
    LocalPrefs prefs(notADir);
    EXPECT_EQ(prefs.State(), PrefsState::Unwritable);
    EXPECT_EQ(ReadAll(notADir), "x");
}

TEST_F(DamagedStore, ALockedStoreRefusesQuicklyAndTheWriteLandsLater) {
    MakeGoodStore();
    LocalPrefs prefs(dir.path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and leaves reading free. prefs was opened before it, so
    // this is a lock met in the middle of a run.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    prefs.SetInt("BodySaveSum", 4);
    EXPECT_EQ(prefs.PendingWrites(), 1u);
    EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 4) << "the waiting value is the current one";
    prefs.SetInt("BodySaveSum", 5);  // the same key waits once, with its newest value
    EXPECT_EQ(prefs.PendingWrites(), 1u);
    prefs.RetryPending();
    EXPECT_EQ(prefs.PendingWrites(), 1u) << "still locked";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    prefs.RetryPending();
    EXPECT_EQ(prefs.PendingWrites(), 0u);
    LocalPrefs again(dir.path());
    EXPECT_EQ(again.GetInt("BodySaveSum", 0), 5);
}

TEST_F(DamagedStore, ListKeysSkipBadPiecesAndKeepTheRest) {
    LocalPrefs prefs(dir.path());
    struct Case {
        const char* stored;
        std::vector<int32_t> list;
    };
    // A piece counts if the whole of it is an int32. In "12, 15" the second piece is " 15", and
    // the leading space is enough to drop it; 99999999999 is above 2147483647 and is dropped
    // rather than wrapped, which leaves 3.
    const Case cases[] = {
        {"1,x", {1}},       {"5,x,7", {5, 7}},        {"12,,15", {12, 15}}, {"12, 15", {12}},
        {"12,", {12}},      {"x", {}},                {"99999999999,3", {3}}, {"12,abc", {12}},
    };
    for (const auto& c : cases) {
        prefs.SetString("ShopADSSuit", c.stored);
        LogCapture log;
        EXPECT_EQ(prefs.GetIntList("ShopADSSuit"), c.list) << c.stored;
        EXPECT_TRUE(log.Contains("'ShopADSSuit'")) << "the log names the key: " << c.stored;
    }
    prefs.SetInt("UnlockBgBigType", 5);  // not a text at all
    EXPECT_THAT(prefs.GetIntList("UnlockBgBigType"), IsEmpty());
    // Appending to a list with a bad piece keeps every good one.
    prefs.SetString("DressItem", "12,abc");
    prefs.SetList("DressItem", 40);
    EXPECT_THAT(prefs.GetIntList("DressItem"), ElementsAre(12, 40));
}

// Sets or clears the immutable flag of `p` (what chattr +i does): nobody may change the
// file or the folder then, root included. False where the file system or the process
// cannot.
bool SetImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first and one bit is changed, because FS_IOC_SETFLAGS replaces
    // the whole set and would otherwise clear the file's other attributes.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// What of a data dir cannot be written.
enum class Unwritable { FileAndFolder, Folder, File };

// A data dir that can be read but not written: by permissions for an ordinary user; for
// root (who ignores permissions) by a read-only bind mount, else by the immutable flag on
// the folder and/or the store file. Skipped where none works.
class ReadOnlyDir {
public:
    explicit ReadOnlyDir(const std::string& dir, Unwritable what = Unwritable::FileAndFolder) : dir_(dir) {
        const bool fileToo = what != Unwritable::Folder;
        const bool folderToo = what != Unwritable::File;
        // The constructor, the destructor and path() each ask for the effective user id, so it
        // must not change during the object's life or they would take different branches.
        if (geteuid() != 0) {
            if (fileToo) fs::permissions(dir_ / LocalPrefs::kFileName, fs::perms::owner_read | fs::perms::group_read);
            // owner_exec stays on the folder: without search permission the files in it could not
            // be opened even for reading.
            if (folderToo) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
            ok_ = true;
            return;
        }
        if (!folderToo) {
            // A read-only bind mount would take the folder too.
            mounted_ = dir_.string();
            immutableFile_ = SetImmutable(dir_ / LocalPrefs::kFileName, true);
            ok_ = immutableFile_;
            return;
        }
        mounted_ = dir_.string() + "-ro";
        fs::create_directories(mounted_);
        // Linux ignores MS_RDONLY on the first bind call, so the mount is made first and turned
        // read-only by a remount. If the remount fails, the still writable mount is taken down
        // again.
        ok_ = mount(dir_.c_str(), mounted_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (ok_ && mount(nullptr, mounted_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            umount(mounted_.c_str());
            ok_ = false;
        }
        if (ok_) return;
        std::error_code ec;
        fs::remove(mounted_, ec);
        mounted_ = dir_.string();
        // An immutable folder blocks creating, renaming and deleting entries, but not writing into
        // a file already there, so the store file needs a flag of its own.
        immutableFile_ = fileToo && SetImmutable(dir_ / LocalPrefs::kFileName, true);
        immutableDir_ = SetImmutable(dir_, true);
        ok_ = immutableDir_ && (immutableFile_ || !fileToo);
    }
    // Gives back write access, without which an ordinary user could not empty the folder again.
    // For root the two bools say which flags were really set, so a setup that stopped half way is
    // undone too.
    ~ReadOnlyDir() {
        if (geteuid() != 0) {
            fs::permissions(dir_, fs::perms::owner_all);
            fs::permissions(dir_ / LocalPrefs::kFileName, fs::perms::owner_read | fs::perms::owner_write);
        } else if (immutableDir_ || immutableFile_) {
            if (immutableDir_) SetImmutable(dir_, false);
            if (immutableFile_) SetImmutable(dir_ / LocalPrefs::kFileName, false);
        } else {
            if (ok_) umount(mounted_.c_str());
            std::error_code ec;
            fs::remove(mounted_, ec);
        }
    }
    bool ok() const { return ok_; }
    // The path the game is given.
    std::string path() const { return geteuid() != 0 ? dir_.string() : mounted_; }

private:
    fs::path dir_;
    // The path the game gets when running as root: the folder's name with "-ro" for a bind mount,
    // the folder itself for the immutable flag. It stays empty for an ordinary user.
    std::string mounted_;
    bool ok_ = false;
    bool immutableDir_ = false;
    bool immutableFile_ = false;
};

TEST_F(DamagedStore, AReadOnlyDataDirIsReadAndNothingIsWritten) {
    // SQLite refuses such a store in different ways: the file and its folder (no room for
    // the journal's side files either), the folder only, or the file only of a store that
    // still keeps a rollback journal (the switch to WAL is a write).
    struct Case {
        const char* name;
        Unwritable what;
        bool rollbackJournal;
    };
    const Case cases[] = {
        {"file and folder", Unwritable::FileAndFolder, false},
        {"folder only", Unwritable::Folder, false},
        {"file only, rollback journal", Unwritable::File, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        {
            LocalPrefs prefs(dir.path());
            prefs.SetInt("BodySaveSum", 3);
            prefs.SetString("DressItem", "12,15");
        }  // closed cleanly: the journal is folded in
        // LocalPrefs leaves the store in WAL mode, so a plain connection turns it back before
        // write access is taken away.
        if (c.rollbackJournal) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // ro is declared before prefs and so destroyed after it: the store is closed by the time
        // the mount is taken down. An open file would make the umount fail as busy.
        ReadOnlyDir ro(dir.path(), c.what);
        // GTEST_SKIP returns from the whole test, so the cases after this one are not run either.
        if (!ro.ok()) GTEST_SKIP() << "no way to make a read-only dir here";
        LocalPrefs prefs(ro.path());
        EXPECT_EQ(prefs.State(), PrefsState::ReadOnly);
        EXPECT_EQ(prefs.GetInt("BodySaveSum", 0), 3) << "play with what is there";
        EXPECT_THAT(prefs.GetIntList("DressItem"), ElementsAre(12, 15));
        prefs.SetInt("BodySaveSum", 4);  // no crash, no write, no retry loop
        // A write to a read-only store is not queued. With nothing waiting, Commit reports success
        // and the main loop has no reason to retry.
        EXPECT_EQ(prefs.PendingWrites(), 0u);
        EXPECT_TRUE(prefs.Commit(true));
        EXPECT_THAT(NamesWith(dir.path(), ".damaged-"), IsEmpty()) << "a read-only store is not damaged";
    }
}

// ---- save files ----

class SaveFiles : public DataWorld {
protected:
    LocalDataManager& saves() { return LocalDataManager::Instance(); }
    fs::path Path(const std::string& rel) { return fs::path(dir.path() + "/" + rel); }
    // Rooms made here differ by BGID alone, so the number in a file tells which save it came from.
    // No slot is set, and they are saved as slot 0.
    static LocalRoomData Room(int bg) {
        LocalRoomData room;
        room.BGID = bg;
        LocalRoomDataItem item;
        item.ID = 30001;
        room.localRoomDataItems.push_back(item);
        return room;
    }
    void TearDown() override {
        // The write fault outlives the test that set it, so it is cleared here even when an ASSERT
        // ended that test early.
        SetAtomicWriteFault(0);
        DataWorld::TearDown();
    }
};

// After saves 1 and 2 the file holds 2 and the copy 1. With the file damaged, a read gives 1; save
// 3 moves the damaged bytes aside and keeps copy 1; save 4 makes the copy 3. Were the damaged file
// to become the copy, the last good state would be gone.
TEST_F(SaveFiles, EverySaveKeepsTheLastGoodOneAndAnUnreadableFileIsSetAsideNotOverwritten) {
    ASSERT_TRUE(saves().SaveData(Room(1), "RoomSave_"));
    EXPECT_FALSE(fs::exists(Path("RoomSave_0.data.bak"))) << "nothing to keep yet";
    ASSERT_TRUE(saves().SaveData(Room(2), "RoomSave_"));
    ASSERT_TRUE(fs::exists(Path("RoomSave_0.data.bak")));
    EXPECT_THAT(ReadAll(Path("RoomSave_0.data.bak")), ::testing::HasSubstr("\"BGID\":1"));

    // One flipped byte: the reader falls back to the last good copy and says so.
    std::string bytes = ReadAll(Path("RoomSave_0.data"));
    bytes[0] = '[';
    WriteAll(Path("RoomSave_0.data"), bytes);
    {
        LogCapture log;
        auto back = saves().ReadData<LocalRoomData>("RoomSave_0.data");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->BGID, 1);
        EXPECT_EQ(saves().LastRead(), LocalDataManager::ReadOutcome::FromBackup);
        EXPECT_TRUE(log.Contains("last good copy"));
    }

    // The next save sets the unreadable file aside whole and leaves the good copy alone.
    ASSERT_TRUE(saves().SaveData(Room(3), "RoomSave_"));
    auto aside = NamesWith(dir.path(), kSetAsideMarker);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(Path(aside[0])), bytes);
    EXPECT_THAT(ReadAll(Path("RoomSave_0.data.bak")), ::testing::HasSubstr("\"BGID\":1"));
    EXPECT_EQ(saves().ReadData<LocalRoomData>("RoomSave_0.data")->BGID, 3);
    ASSERT_TRUE(saves().SaveData(Room(4), "RoomSave_"));
    EXPECT_THAT(ReadAll(Path("RoomSave_0.data.bak")), ::testing::HasSubstr("\"BGID\":3"));
}

TEST_F(SaveFiles, AFileThatIsThereButUnreadableWithoutACopyReadsAsUnreadable) {
    WriteAll(Path("RoomSave_0.data"), "{ not json");
    EXPECT_FALSE(saves().ReadData<LocalRoomData>("RoomSave_0.data"));
    // LastRead() describes the latest ReadData, so it is checked directly after each read. Both
    // failed reads come back empty, and it is the outcome that tells them apart.
    EXPECT_EQ(saves().LastRead(), LocalDataManager::ReadOutcome::Unreadable);
    EXPECT_FALSE(saves().ReadData<LocalRoomData>("RoomSave_1.data"));
    EXPECT_EQ(saves().LastRead(), LocalDataManager::ReadOutcome::Missing);
    // A copy without its main file is a deleted save, not one to bring back.
    ASSERT_TRUE(saves().SaveData(Room(5), "RoomSave_"));
    // The second save is what creates the copy; without it the check below would prove nothing.
    ASSERT_TRUE(saves().SaveData(Room(6), "RoomSave_"));
    fs::remove(Path("RoomSave_0.data"));
    EXPECT_FALSE(saves().ReadData<LocalRoomData>("RoomSave_0.data"));
}

TEST_F(SaveFiles, ANumberNoItemIdHoldsMakesTheFileDamagedAndTheLastGoodCopyOpens) {
    LocalRoleData role;
    role.SaveNameID = 1;
    role.RoleDataIDList() = {101, 201};
    ASSERT_TRUE(saves().SaveData(role, "BodySave_"));
    role.RoleDataIDList() = {101, 305};
    ASSERT_TRUE(saves().SaveData(role, "BodySave_"));
    const std::string good = ReadAll(Path("BodySave_1.data"));
    // The bracket makes the search hit the number that ends the list. The offset found is that of
    // the '3', so replacing 3 characters below swaps the number alone.
    const size_t at = good.find("305]");
    ASSERT_NE(at, std::string::npos) << good;
    // 2^32 + 305 would wrap to 305 and pass for the newer save.
    for (const char* number : {"4294967601", "-2147483649"}) {
        SCOPED_TRACE(number);
        // Each round starts from the good text. WriteAll goes around SaveData, so the copy stays
        // at {101, 201} for both numbers. The second one, -2147483649, is one below the lowest
        // int32.
        std::string bytes = good;
        bytes.replace(at, 3, number);
        WriteAll(Path("BodySave_1.data"), bytes);
        auto back = saves().ReadData<LocalRoleData>("BodySave_1.data");
        ASSERT_TRUE(back);
        EXPECT_EQ(saves().LastRead(), LocalDataManager::ReadOutcome::FromBackup);
        EXPECT_EQ(back->RoleDataIDList(), (std::vector<int32_t>{101, 201}));
    }
}

TEST_F(SaveFiles, AFullDiskFailsTheSaveAndLeavesTheOldFileAndNoTemporary) {
    ASSERT_TRUE(saves().SaveData(Room(1), "RoomSave_"));
    const std::string before = ReadAll(Path("RoomSave_0.data"));
    SetAtomicWriteFault(ENOSPC);
    LogCapture log;
    EXPECT_FALSE(saves().SaveData(Room(2), "RoomSave_"));
    EXPECT_TRUE(log.Contains("Write:"));
    EXPECT_EQ(ReadAll(Path("RoomSave_0.data")), before);
    EXPECT_THAT(NamesWith(dir.path(), kTempFileMarker), IsEmpty());
}

TEST_F(SaveFiles, ListingSkipsSideFilesAndSlotsCountThemAll) {
    ASSERT_TRUE(saves().EnsureFolder("BodyDir"));
    LocalRoleData role;
    role.SaveNameID = 2;
    ASSERT_TRUE(saves().SaveData(role, "BodyDir/BodySave_"));
    ASSERT_TRUE(saves().SaveData(role, "BodyDir/BodySave_"));  // now with a .bak
    WriteAll(Path("BodyDir/BodySave_4.data.unreadable-20260101-000000"), "x");
    WriteAll(Path("BodyDir/BodySave_7.data.tmp-AbC123"), "x");
    WriteAll(Path("BodyDir/BodySave_9.dat"), "x");
    WriteAll(Path("BodyDir/BodySave_x.data"), "x");
    EXPECT_THAT(saves().ListFolder("BodyDir"), ElementsAre("BodySave_2.data", "BodySave_9.dat", "BodySave_x.data"));
    // Slot 7 is known from its temporary file and slot 4 from its set-aside file, though the
    // listing hides both; counting them keeps a later slot number from meeting a leftover.
    // BodySave_9.dat has the wrong ending and BodySave_x.data no number.
    EXPECT_EQ(saves().HighestSlot("BodyDir", "BodySave_"), 7);
    EXPECT_TRUE(saves().HoldsSaves());
}

TEST_F(SaveFiles, DeletingASaveTakesItsCopyAndTemporaryFilesWithIt) {
    ASSERT_TRUE(saves().EnsureFolder("BodyDir"));
    LocalRoleData role;
    role.SaveNameID = 3;
    ASSERT_TRUE(saves().SaveData(role, "BodyDir/BodySave_"));
    ASSERT_TRUE(saves().SaveData(role, "BodyDir/BodySave_"));
    WriteAll(Path("BodyDir/BodySave_3.data.tmp-Zz9999"), "half");
    WriteAll(Path("BodyDir/BodySave_3.data.bak.tmp-link77"), "half");
    // Slot 30 begins with the same characters as slot 3, so deleting must match up to the dot. The
    // check's "BodySave_3." ends in a dot for the same reason.
    WriteAll(Path("BodyDir/BodySave_30.data"), "another slot");
    EXPECT_TRUE(saves().DeleteFile("BodyDir/BodySave_3.data"));
    EXPECT_THAT(NamesWith(Path("BodyDir"), "BodySave_3."), IsEmpty());
    EXPECT_TRUE(fs::exists(Path("BodyDir/BodySave_30.data")));
}

TEST_F(SaveFiles, EmptyDataDirHoldsNoSaves) {
    EXPECT_FALSE(saves().HoldsSaves());
    // BodyDir has not been created in this test; a folder that does not exist has to give slot 0,
    // not an error.
    EXPECT_EQ(saves().HighestSlot("BodyDir", "BodySave_"), 0);
}

TEST_F(SaveFiles, NonFiniteNumbersAreNeverWritten) {
    LocalRoomData room = Room(1);
    // JSON has no infinity, and some writers put null in its place. Here the save has to succeed
    // all the same, and posX has to come back as 0.
    room.localRoomDataItems[0].posX = std::numeric_limits<float>::infinity();
    room.localRoomDataItems[0].posY = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(saves().SaveData(room, "RoomSave_"));
    EXPECT_THAT(ReadAll(Path("RoomSave_0.data")), ::testing::Not(::testing::HasSubstr("null")));
    auto back = saves().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(back) << "the file still reads";
    EXPECT_EQ(back->localRoomDataItems[0].posX, 0.f);
}

}  // namespace
