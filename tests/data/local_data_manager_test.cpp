/*
 * Exercises saving and reading of character and room records as files below a temporary data
 * directory. Records go out through SaveData, which builds the file name from a prefix and a slot,
 * and come back through ReadData, which yields nothing for a file it can't accept. Damaged,
 * foreign or leftover files are planted directly on disk, past the manager, to see that they are
 * refused or skipped. The last tests interrupt saves and expect a complete record to remain. A
 * subfolder has to be created with EnsureFolder before the first save into it.
 */
#include "data/LocalDataManager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log_capture.h"
#include "support/test_world.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

namespace {

class LocalDataManagerTest : public DataWorld {
protected:
    LocalDataManager& saves() { return LocalDataManager::Instance(); }
    // Plain concatenation, so rel has to bring its own leading slash.
    std::string Path(const std::string& rel) { return dir.path() + rel; }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // text is on disk when the call returns.
    void WriteRaw(const std::string& rel, const std::string& text) { std::ofstream(Path(rel)) << text; }
    // The slot becomes part of the file name: slot 1 with prefix "BodySave_" is stored as
    // BodySave_1.data. The id list is filled through the reference that RoleDataIDList returns and
    // is read back as roleData.
    static LocalRoleData Role(int slot, std::string nick) {
        LocalRoleData r;
        r.SaveNameID = slot;
        r.BodyColor = 3;
        r.HairColor = "5A3D5C";
        r.NickName = std::move(nick);
        r.RoleDataIDList() = {101, 201, 1305};
        return r;
    }
};

TEST_F(LocalDataManagerTest, CharacterRoundTripThroughDoubledSeparators) {
    ASSERT_TRUE(saves().EnsureFolder("//BodyDir"));
    ASSERT_TRUE(saves().SaveData(Role(1, "Mia"), "//BodyDir/BodySave_"));
    EXPECT_TRUE(fs::is_regular_file(Path("/BodyDir/BodySave_1.data")));
    // Both spellings have to reach the same file, since callers may build paths with one or two
    // leading slashes.
    for (const char* path : {"/BodyDir/BodySave_1.data", "//BodyDir/BodySave_1.data"}) {
        auto back = saves().ReadData<LocalRoleData>(path);
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->SaveNameID, 1);
        EXPECT_EQ(back->BodyColor, 3);
        EXPECT_EQ(back->HairColor, "5A3D5C");
        EXPECT_EQ(back->NickName, "Mia");
        EXPECT_THAT(back->roleData, ElementsAre(101, 201, 1305));
    }
}

TEST_F(LocalDataManagerTest, NickNameWithBrokenUtf8StillSaves) {
    ASSERT_TRUE(saves().EnsureFolder("/BodyDir"));
    // 0xE4 opens a three-byte UTF-8 sequence whose other two bytes are absent. The save must still
    // succeed, and the stray byte comes back as U+FFFD, the bytes EF BF BD, while the rest of the
    // record is untouched.
    ASSERT_TRUE(saves().SaveData(Role(3, "Mi\xE4"), "/BodyDir/BodySave_"));  // cut inside a letter
    auto back = saves().ReadData<LocalRoleData>("/BodyDir/BodySave_3.data");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->NickName, "Mi\xEF\xBF\xBD");
    EXPECT_THAT(back->roleData, ElementsAre(101, 201, 1305));
}

TEST_F(LocalDataManagerTest, EmptyListsAndTextsRoundTrip) {
    saves().EnsureFolder("/BodyDir");
    LocalRoleData bare;
    bare.SaveNameID = 2;
    bare.HairColor = "old";
    // The slot first gets a filled record, so the empty values read later can only come from the
    // second save and not from a file that never held anything.
    ASSERT_TRUE(saves().SaveData(Role(2, "x"), "/BodyDir/BodySave_"));
    bare.HairColor.clear();
    ASSERT_TRUE(saves().SaveData(bare, "/BodyDir/BodySave_"));  // overwrite the slot with empties
    auto back = saves().ReadData<LocalRoleData>("/BodyDir/BodySave_2.data");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->HairColor, "");
    EXPECT_EQ(back->NickName, "");
    EXPECT_THAT(back->roleData, IsEmpty());

    LocalRoomData room;
    // A room has no slot to choose; its file is number 0. The prefix has no leading slash here
    // while the read below uses one, and both have to name the same file.
    ASSERT_TRUE(saves().SaveData(room, "RoomSave_"));
    auto roomBack = saves().ReadData<LocalRoomData>("/RoomSave_0.data");
    ASSERT_TRUE(roomBack);
    EXPECT_THAT(roomBack->localRoomDataItems, IsEmpty());
}

TEST_F(LocalDataManagerTest, RoomRoundTripKeepsItemsInOrder) {
    LocalRoomData room;
    room.BGID = 5002;
    LocalRoomDataItem body;
    body.SaveNameID = 4;
    body.type = RoomMoveType::Body;
    // Both coordinates are exact in binary floating point, so the trip through text has no
    // rounding to hide behind.
    body.posX = -120.5f;
    body.posY = 33.25f;
    LocalRoomDataItem chat;
    chat.type = RoomMoveType::Chat;
    chat.ID = 4001;
    // Quotes, a line break and non-ASCII letters all need correct escaping or encoding to survive
    // the text format.
    chat.Text = "hi \"there\"\n你好";
    room.localRoomDataItems = {body, chat};
    ASSERT_TRUE(saves().SaveData(room, "RoomSave_"));
    auto back = saves().ReadData<LocalRoomData>("/RoomSave_0.data");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BGID, 5002);
    ASSERT_EQ(back->localRoomDataItems.size(), 2u);
    EXPECT_EQ(back->localRoomDataItems[0].type, RoomMoveType::Body);
    EXPECT_EQ(back->localRoomDataItems[0].SaveNameID, 4);
    EXPECT_FLOAT_EQ(back->localRoomDataItems[0].posX, -120.5f);
    EXPECT_FLOAT_EQ(back->localRoomDataItems[0].posY, 33.25f);
    EXPECT_EQ(back->localRoomDataItems[1].ID, 4001);
    EXPECT_EQ(back->localRoomDataItems[1].Text, "hi \"there\"\n你好");
}

// Having no room yet is an ordinary state, so the read returns nothing and, unlike a refused file,
// logs nothing.
TEST_F(LocalDataManagerTest, MissingRoomFileIsNothingWithoutNoise) {
    LogCapture log;
    EXPECT_FALSE(saves().ReadData<LocalRoomData>("/RoomSave_0.data"));
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(LocalDataManagerTest, StrayFilesInBodyDirAreSkipped) {
    saves().EnsureFolder("//BodyDir");
    ASSERT_TRUE(saves().SaveData(Role(1, "a"), "//BodyDir/BodySave_"));
    ASSERT_TRUE(saves().SaveData(Role(3, "c"), "//BodyDir/BodySave_"));
    WriteRaw("/BodyDir/notes.txt", "hello");
    WriteRaw("/BodyDir/BodySave_7.data", "{\"SaveNameID\":7");  // truncated
    // Well-formed but of the wrong recordType, so it must be turned down by its kind and not by a
    // parse error.
    WriteRaw("/BodyDir/BodySave_8.data", "{\"recordType\":\"LocalRoomData\",\"SaveNameID\":8}");
    // Carries a valid kind and slot 1; if temporaries were listed and read, slot 1 would turn up
    // twice below.
    WriteRaw("/BodyDir/BodySave_1.data.tmp-AbC123", "{\"recordType\":\"LocalRoleData\",\"SaveNameID\":1}");
    fs::create_directory(Path("/BodyDir/sub"));

    std::vector<int> slots;
    for (const auto& name : saves().ListFolder("//BodyDir")) {
        if (auto role = saves().ReadData<LocalRoleData>("//BodyDir/" + name)) slots.push_back(role->SaveNameID);
    }
    // The order is checked too. Directory iteration promises none, so ListFolder has to return the
    // names in a settled order.
    EXPECT_THAT(slots, ElementsAre(1, 3));
    // A room record is not a character, nor the other way round.
    EXPECT_FALSE(saves().ReadData<LocalRoleData>("/BodyDir/BodySave_8.data"));
    EXPECT_FALSE(saves().ReadData<LocalRoomData>("/BodyDir/BodySave_1.data"));
}

TEST_F(LocalDataManagerTest, OversizedOrDeeplyNestedSavesAreRefusedNotParsed) {
    ASSERT_TRUE(saves().EnsureFolder("/BodyDir"));
    const std::string record =
        R"({"recordType":"LocalRoleData","SaveNameID":4,"BodyColor":1,"HairColor":"","NickName":"","roleData":[]})";
    // A good record padded past the cap with blanks: only the size is wrong with it.
    WriteRaw("/BodyDir/BodySave_4.data", record + std::string(LocalDataManager::kMaxRecordBytes - record.size() + 1, ' '));
    // The nesting sits under a key the record doesn't use and the file is well below the cap, so
    // depth is the only reason to refuse it. A recursive parser could run out of stack on 100000
    // levels, so the limit has to act before that.
    WriteRaw("/BodyDir/BodySave_5.data",
             R"({"recordType":"LocalRoleData","SaveNameID":5,"x":)" + std::string(100000, '[') +
                 std::string(100000, ']') + "}");
    // Padding of cap minus record size makes the file exactly kMaxRecordBytes long, one byte less
    // than the refused one; together they pin the limit as inclusive.
    WriteRaw("/BodyDir/BodySave_6.data", record + std::string(LocalDataManager::kMaxRecordBytes - record.size(), ' '));
    LogCapture log;
    EXPECT_FALSE(saves().ReadData<LocalRoleData>("/BodyDir/BodySave_4.data"));
    EXPECT_TRUE(log.Contains("larger than")) << "the refusal says why";
    EXPECT_FALSE(saves().ReadData<LocalRoleData>("/BodyDir/BodySave_5.data"));
    EXPECT_TRUE(log.Contains("nested deeper"));
    auto atCap = saves().ReadData<LocalRoleData>("/BodyDir/BodySave_6.data");
    ASSERT_TRUE(atCap) << "a file exactly at the cap is still read";
    EXPECT_EQ(atCap->SaveNameID, 4);
}

TEST_F(LocalDataManagerTest, WriteFailureLogsAndReturnsFalse) {
    LogCapture log;
    EXPECT_FALSE(saves().SaveData(Role(1, "a"), "//BodyDir/BodySave_"));  // folder never created
    // One failed save gives one log line, and rfind with position 0 tests that the line starts
    // with "Write:".
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("Write:", 0), 0u) << log.Lines()[0];
    // The prefix climbs out of the data directory, so the save must fail, and the check on the
    // parent directory shows that nothing was written there.
    EXPECT_FALSE(saves().SaveData(Role(1, "a"), "/../escape_"));  // outside the data dir
    EXPECT_FALSE(fs::exists(fs::path(dir.path()).parent_path() / "escape_1.data"));
    EXPECT_FALSE(saves().ReadData<LocalRoleData>("/../../etc/passwd"));
}

TEST_F(LocalDataManagerTest, InterruptedSaveLeavesTheOldRecord) {
    // A crash after the temporary write and before the rename: the old save plus a stray temp.
    saves().EnsureFolder("/BodyDir");
    ASSERT_TRUE(saves().SaveData(Role(1, "old"), "/BodyDir/BodySave_"));
    // The leftover holds half a record under a temporary name. The read of slot 1 must not pick it
    // up.
    WriteRaw("/BodyDir/BodySave_1.data.tmp-Zz9999", "{\"recordType\":\"LocalRoleData\",\"NickName\":\"ha");
    auto back = saves().ReadData<LocalRoleData>("/BodyDir/BodySave_1.data");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->NickName, "old");
    // The next save succeeds and clears the leftover.
    ASSERT_TRUE(saves().SaveData(Role(1, "new"), "/BodyDir/BodySave_"));
    EXPECT_EQ(saves().ReadData<LocalRoleData>("/BodyDir/BodySave_1.data")->NickName, "new");
    EXPECT_THAT(saves().ListFolder("/BodyDir"), ElementsAre("BodySave_1.data"));
    // The directory is walked directly because ListFolder might merely hide a temporary that is
    // still on disk.
    for (auto& e : fs::directory_iterator(Path("/BodyDir")))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// A child process saves the same room without pause and is killed at varying moments. After each
// kill the file must hold one complete save, older or newer, which depends on replacing it in a
// single step.
TEST_F(LocalDataManagerTest, KilledWhileSavingNeverLeavesACorruptRecord) {
    // A big room makes each save take a while, so the kill lands mid-write often.
    LocalRoomData room;
    // The texts alone come to 4000 times 40, or 160000 bytes, which widens the window in which a
    // kill can hit a write.
    for (int i = 0; i < 4000; ++i) {
        LocalRoomDataItem item;
        item.ID = i;
        item.Text = std::string(40, 'a' + i % 26);
        room.localRoomDataItems.push_back(item);
    }
    room.BGID = 1;
    // A complete save exists before the first kill, so a read that yields nothing is a failure
    // even if the child never finished one.
    ASSERT_TRUE(saves().SaveData(room, "RoomSave_"));
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The loop has no exit, so the child never returns into the test framework; only the
            // signal ends it. Its changes to room stay in its own memory and the parent's copy
            // keeps BGID 1.
            for (int n = 2;; ++n) {
                room.BGID = n;
                LocalDataManager::Instance().SaveData(room, "RoomSave_");
            }
        }
        // The delay grows from 2 ms in round 0 to 18.5 ms in round 11, spreading the kills over
        // different stages of a save.
        usleep(2000 + round * 1500);
        // SIGKILL can't be caught, so no destructor or cleanup code runs in the child.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it has stopped writing before the file is read.
        waitpid(child, &status, 0);
        auto back = saves().ReadData<LocalRoomData>("/RoomSave_0.data");
        ASSERT_TRUE(back) << "round " << round;
        EXPECT_GE(back->BGID, 1);
        EXPECT_EQ(back->localRoomDataItems.size(), 4000u);
    }
}

}  // namespace
