// Damage that still parses: a flipped bit in a key, a number or a kind must never be taken
// for the player's room or doll.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log_capture.h"
#include "data/RecordSeal.h"
#include "support/test_world.h"
#include "support/flip_check.h"

namespace fs = std::filesystem;

namespace {

// Gives the tests the exact bytes of a fresh save, with or without its checksum, so they can alter
// them and write them back past the manager.
class SaveIntegrity : public DataWorld {
protected:
    LocalDataManager& files() { return LocalDataManager::Instance(); }
    // Adds the separator itself, so rel is given without a leading slash.
    std::string Path(const std::string& rel) { return dir.path() + "/" + rel; }
    std::string Saved(const LocalRoomData& room) {
        EXPECT_TRUE(files().SaveData(room, "RoomSave_"));
        return flipcheck::ReadAll(Path("RoomSave_0.data"));
    }
    // The slot is part of the file name, so this overload works only for a doll in slot 1.
    std::string Saved(const LocalRoleData& doll) {
        files().EnsureFolder("BodyDir");
        EXPECT_TRUE(files().SaveData(doll, "/BodyDir/BodySave_"));
        return flipcheck::ReadAll(Path("BodyDir/BodySave_1.data"));
    }
    // Returns the record as OpenSeal leaves it without the sum, which is the form of files from
    // before sums were written.
    static std::string Unsealed(const std::string& text) {
        std::string body;
        OpenSeal(text, body);
        return body;
    }
};

// Every third bit here; tools/flip_saves tries them all.
struct FlipCase {
    const char* name;
    bool room;
    // Picks which third of the bits is flipped: with a step of 3, phase 1 means bits 1, 4, 7 and
    // so on.
    size_t phase;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlipCase. Without it, failures would show the raw bytes of the struct.
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

class FlippedSave : public SaveIntegrity, public ::testing::WithParamInterface<FlipCase> {};

// Each flip must either be noticed or leave the record's meaning as it was; a flip that reads as a
// different record counts as silent and fails the test.
TEST_P(FlippedSave, EveryFlipIsFoundOrChangesNothing) {
    const FlipCase& c = GetParam();
    LogCapture quiet;
    flipcheck::Report r;
    if (c.room) {
        const LocalRoomData room = flipcheck::RoomFixture();
        r = flipcheck::FlipEveryBit(files(), "RoomSave_0.data", Saved(room), room, 3, c.phase);
    } else {
        const LocalRoleData doll = flipcheck::DollFixture();
        r = flipcheck::FlipEveryBit(files(), "BodyDir/BodySave_1.data", Saved(doll), doll, 3, c.phase);
    }
    // Guards against an empty pass: with few or no flips tried, the other two checks would hold
    // without proving anything.
    EXPECT_GT(r.flips, 300u);
    EXPECT_THAT(r.silent, ::testing::IsEmpty()) << "bits read as another record";
    EXPECT_EQ(r.detected + r.harmless, r.flips);
}

// Rooms are tried at phases 0 and 1 and the doll at phase 2. The names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sample, FlippedSave,
                         ::testing::Values(FlipCase{"room_bits_0", true, 0}, FlipCase{"room_bits_1", true, 1},
                                           FlipCase{"doll_bits_2", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveIntegrity, FilesWrittenBeforeTheSumStillRead) {
    const LocalRoomData room = flipcheck::RoomFixture();
    const LocalRoleData doll = flipcheck::DollFixture();
    // Saved runs first as the argument and writes the sealed file; WriteAll then replaces it with
    // the unsealed text. For the doll it also creates the folder.
    flipcheck::WriteAll(Path("RoomSave_0.data"), Unsealed(Saved(room)));
    flipcheck::WriteAll(Path("BodyDir/BodySave_1.data"), Unsealed(Saved(doll)));
    // Makes sure the sum is really gone, or the test would just read an ordinary new file.
    ASSERT_THAT(flipcheck::ReadAll(Path("RoomSave_0.data")), ::testing::Not(::testing::HasSubstr(kRecordSumKey)));
    auto readRoom = files().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(readRoom);
    // LastRead describes the latest read, so it is checked before the doll is read.
    EXPECT_EQ(files().LastRead(), LocalDataManager::ReadOutcome::Read);
    EXPECT_EQ(flipcheck::Meaning(*readRoom), flipcheck::Meaning(room));
    auto readDoll = files().ReadData<LocalRoleData>("BodyDir/BodySave_1.data");
    ASSERT_TRUE(readDoll);
    EXPECT_EQ(flipcheck::Meaning(*readDoll), flipcheck::Meaning(doll));
}

TEST_F(SaveIntegrity, ASumThatDoesNotMatchOrSitsElsewhereIsDamage) {
    const std::string sealed = Saved(flipcheck::RoomFixture());
    const std::string body = Unsealed(sealed);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        // A value changed and the sum left: the flip the sum exists for.
        {"value_changed", [&] {
             std::string t = sealed;
             // The replacement has the same length and stays valid JSON, so only the sum can
             // reveal it.
             t.replace(t.find("\"hi\""), 4, "\"hj\"");
             return t;
         }()},
        {"sum_changed", [&] {
             std::string t = sealed;
             // The third character from the end is the sum's last digit, ahead of the closing
             // quote and brace. Swapping 0 for 1, and anything else for 0, makes sure it changes.
             char& digit = t[t.size() - 3];
             digit = digit == '0' ? '1' : '0';
             return t;
         }()},
        // The sum moved to the front: its place at the end is what the writer guarantees.
        {"sum_elsewhere", "{\"" + std::string(kRecordSumKey) + "\":\"00000000\"," + body.substr(1)},
    };
    for (const auto& c : cases) {
        flipcheck::WriteAll(Path("RoomSave_0.data"), c.text);
        std::error_code ec;
        // With a backup present the read could succeed from there and report FromBackup. The
        // error_code form accepts that the file may not exist.
        fs::remove(Path("RoomSave_0.data.bak"), ec);
        LogCapture log;
        EXPECT_FALSE(files().ReadData<LocalRoomData>("RoomSave_0.data")) << c.name;
        EXPECT_EQ(files().LastRead(), LocalDataManager::ReadOutcome::Unreadable) << c.name;
        EXPECT_TRUE(log.Contains("fails its check")) << c.name;
    }
}

// Older files carry no sum: what a flip leaves there must still not read as "empty" or as
// a room with a piece less.
TEST_F(SaveIntegrity, AMissingMemberOrAnUnknownKindIsDamageNotADefault) {
    const std::string room = Unsealed(Saved(flipcheck::RoomFixture()));
    const std::string doll = Unsealed(Saved(flipcheck::DollFixture()));
    // Replaces the first match only and fails if there is none, so a change in the format can't
    // turn a case into an unaltered record.
    auto with = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Each alteration is a single flipped bit in one character, such as 't' (0x74) to '4' (0x34)
    // or '5' (0x35) to '7' (0x37). All of them still parse, and without a sum only strict checks
    // of members and kinds can catch them.
    struct Case {
        const char* name;
        bool isRoom;
        std::string text;
    } cases[] = {
        {"room_list_key", true, with(room, "\"localRoomDataItems\"", "\"localRoomDataItemr\"")},
        {"room_bg_key", true, with(room, "\"BGID\"", "\"BGIE\"")},
        {"piece_type_key", true, with(room, "\"type\":3", "\"tyqe\":3")},
        {"piece_text_key", true, with(room, "\"Text\":\"hi\"", "\"Tex4\":\"hi\"")},
        {"piece_kind_bg", true, with(room, "\"type\":3", "\"type\":2")},
        {"piece_kind_unknown", true, with(room, "\"type\":5", "\"type\":7")},
        {"doll_slot_key", false, with(doll, "\"SaveNameID\"", "\"SaveNameHD\"")},
        {"doll_list_key", false, with(doll, "\"roleData\"", "\"roleDat`\"")},
        {"doll_name_key", false, with(doll, "\"NickName\"", "\"NickNamu\"")},
    };
    for (const auto& c : cases) {
        const std::string file = c.isRoom ? "RoomSave_0.data" : "BodyDir/BodySave_1.data";
        flipcheck::WriteAll(Path(file), c.text);
        std::error_code ec;
        // A leftover backup would answer in place of the damaged file and hide the refusal.
        fs::remove(Path(file + ".bak"), ec);
        LogCapture quiet;
        const bool read = c.isRoom ? files().ReadData<LocalRoomData>(file).has_value()
                                   : files().ReadData<LocalRoleData>(file).has_value();
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(files().LastRead(), LocalDataManager::ReadOutcome::Unreadable) << c.name;
    }
}

// Follows the backup through damage: a read falls back to it, the next save must not overwrite it
// with the damaged file, and a later save over a good file does renew it.
TEST_F(SaveIntegrity, ADamagedFileNeverBecomesTheLastGoodCopy) {
    LocalRoomData first = flipcheck::RoomFixture();
    Saved(first);
    LocalRoomData second = first;
    second.BGID = 20003;
    const std::string text = Saved(second);  // the .bak is now `first`
    // A flip that still parses: a digit of a position.
    std::string damaged = text;
    // The offset points at the second character of "35.25", so the position becomes 34.25, a
    // plausible number that parses without complaint.
    const size_t digit = damaged.find("35.25") + 1;
    damaged[digit] = static_cast<char>(damaged[digit] ^ 0x01);  // 5 -> 4
    flipcheck::WriteAll(Path("RoomSave_0.data"), damaged);

    LogCapture log;
    auto opened = files().ReadData<LocalRoomData>("RoomSave_0.data");
    ASSERT_TRUE(opened);
    EXPECT_EQ(files().LastRead(), LocalDataManager::ReadOutcome::FromBackup);
    EXPECT_EQ(flipcheck::Meaning(*opened), flipcheck::Meaning(first)) << "the last good copy is opened";

    LocalRoomData third = first;
    third.BGID = 20001;
    // The file being replaced is the damaged one. It has to be set aside, leaving the first room
    // as the backup.
    Saved(third);
    auto backup = files().ReadData<LocalRoomData>("RoomSave_0.data.bak");
    ASSERT_TRUE(backup);
    EXPECT_EQ(flipcheck::Meaning(*backup), flipcheck::Meaning(first)) << "the damaged file did not replace it";
    // The name of the set-aside file isn't fixed, so the directory is searched for the marker and
    // the content compared byte for byte.
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(kSetAsideMarker) != std::string::npos)
            keptAside = keptAside || flipcheck::ReadAll(e.path().string()) == damaged;
    EXPECT_TRUE(keptAside) << "the damaged file is kept aside as it was";
    // Now the file being replaced is the intact third room, so it moves into the backup and its
    // BGID 20001 is found there.
    Saved(third);
    backup = files().ReadData<LocalRoomData>("RoomSave_0.data.bak");
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->BGID, 20001) << "a file that passed its check becomes the copy";
}

}  // namespace
