// Adding a doll from a code: a new slot every time, never a replaced save, and a code
// never unlocks anything.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/LanguageCode.h"
#include "data/LanguageManager.h"
#include "dress_fixture.h"
#include "dressup/DollCode.h"
#include "dressup/DollShare.h"

namespace {

// Shipped rows: 205 is behind a video, 1106 is the first piece of book 1 (a suit item),
// 403 is free.
constexpr int kVideoItem = 205;
constexpr int kBookItem = 1106;
constexpr int kFreeItem = 403;

// A doll as it comes out of a code: it has no slot number yet, and SaveImported has to give it
// one.
LocalRoleData Friend(std::vector<int32_t> items, std::string nick = "Lulu") {
    LocalRoleData d;
    d.BodyColor = 1;
    d.HairColor = "5A3D5C";
    d.NickName = std::move(nick);
    d.roleData = std::move(items);
    return d;
}

}  // namespace

class DollShareTest : public DressFixture {
protected:
    std::string SlotFile(int slot) const {
        return (dataDir_ / "BodyDir" / ("BodySave_" + std::to_string(slot) + ".data")).string();
    }
    // Gives the raw bytes of a file, without any parsing, so that a test can see whether a save
    // was touched.
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Write(const std::string& file, const std::string& text) {
        // An ofstream does not create missing folders, and a case may have removed this one.
        std::filesystem::create_directories(dataDir_ / "BodyDir");
        std::ofstream(file, std::ios::binary) << text;
    }
    std::optional<LocalRoleData> Saved(int slot) {
        return LocalDataManager::Instance().ReadData<LocalRoleData>("/BodyDir/BodySave_" + std::to_string(slot) + ".data");
    }
};

TEST_F(DollShareTest, ImportedDollTakesASlotPastEveryFileAndTheCount) {
    struct Case {
        const char* what;
        int count;                       // "BodySaveSum" before
        std::vector<std::string> files;  // already in BodyDir
        int want;
    };
    // The slot is one past the larger of the saved count and the highest number in a file name.
    // With count 0 and files 1 and 4 that is 5; with count 3 and only file 1 it is 4. A .bak
    // counts too, so 6 leads to 7.
    const Case cases[] = {
        {"fresh install", 0, {}, 1},
        {"two dolls counted", 2, {"BodySave_1.data", "BodySave_2.data"}, 3},
        {"count lost, files kept", 0, {"BodySave_1.data", "BodySave_4.data"}, 5},
        {"a deleted doll's gap is not reused", 3, {"BodySave_1.data"}, 4},
        {"a last good copy holds its number", 1, {"BodySave_1.data", "BodySave_6.data.bak"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the folder, so the first one also shows that importing creates
        // it.
        std::filesystem::remove_all(dataDir_ / "BodyDir");
        CommonData::Instance().GameData().SetBodySaveSum(c.count);
        // Each file holds its own name, so an overwritten or swapped save shows up in the
        // comparison below.
        for (const auto& f : c.files) Write((dataDir_ / "BodyDir" / f).string(), "old " + f);
        auto result = dollshare::SaveImported(Friend({101, kFreeItem}));
        ASSERT_EQ(result.slot, c.want) << result.error;
        // The count jumps to the new slot number rather than growing by one: a lost count of 0
        // becomes 5 when the doll lands in slot 5.
        EXPECT_EQ(CommonData::Instance().GameData().BodySaveSum(), c.want);
        for (const auto& f : c.files) EXPECT_EQ(Read((dataDir_ / "BodyDir" / f).string()), "old " + f) << f;
        auto saved = Saved(c.want);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->SaveNameID, c.want);
        EXPECT_EQ(saved->roleData, (std::vector<int32_t>{101, kFreeItem}));
    }
}

// 2147483647 is the largest 32-bit int, so one past it would overflow. The doll gets 2147483646,
// the highest number still free, and not the gap at 2.
TEST_F(DollShareTest, PastTheLastSlotNumberTheDollTakesANumberNoFileUses) {
    Write(SlotFile(1), "first");
    Write((dataDir_ / "BodyDir" / "BodySave_2147483647.data").string(), "last");
    auto result = dollshare::SaveImported(Friend({101}));
    EXPECT_EQ(result.slot, 2147483646) << result.error;
    EXPECT_EQ(Read(SlotFile(1)), "first");
    EXPECT_EQ(Read((dataDir_ / "BodyDir" / "BodySave_2147483647.data").string()), "last");
}

TEST_F(DollShareTest, LockedItemsAreLeftOutAndStayLocked) {
    auto result = dollshare::SaveImported(Friend({101, kVideoItem, kBookItem, kFreeItem}));
    ASSERT_GT(result.slot, 0) << result.error;
    // Items left out are reported in the order the doll wore them; those that stay keep their
    // order as well.
    EXPECT_EQ(result.leftOut, (std::vector<int32_t>{kVideoItem, kBookItem}));
    EXPECT_EQ(Saved(result.slot)->roleData, (std::vector<int32_t>{101, kFreeItem}));
    // Neither way of owning an item may change through an import: not the list of unlocked items,
    // nor the list of collected books.
    auto unlocked = CommonData::Instance().GameData().GetDressItem();
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), kVideoItem), 0);
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), kBookItem), 0);
    EXPECT_TRUE(CommonData::Instance().GameData().GetADSDressSuit().empty());
}

TEST_F(DollShareTest, OwnedItemsTravelWhole) {
    auto& game = CommonData::Instance().GameData();
    // An item counts as owned through its own unlock or through a collected book that holds it.
    // One of each is set up here.
    game.SetDressItem(kVideoItem);  // unlocked by a video
    game.SetADSDressSuit(1);        // book 1 collected whole
    EXPECT_TRUE(dollshare::IsItemOwned(kVideoItem));
    EXPECT_TRUE(dollshare::IsItemOwned(kBookItem));
    EXPECT_FALSE(dollshare::IsItemOwned(1107)) << "book 2's piece";
    auto result = dollshare::SaveImported(Friend({101, kVideoItem, kBookItem}));
    EXPECT_TRUE(result.leftOut.empty());
    EXPECT_EQ(Saved(result.slot)->roleData, (std::vector<int32_t>{101, kVideoItem, kBookItem}));
}

TEST_F(DollShareTest, AGameNamedDollIsRenamedForItsNewSlot) {
    // The game's own doll names depend on the language, so it is fixed before the name "Doll 1"
    // can be recognised as one of them.
    LanguageManager::Instance().SetLanguageOverride(language_code::kEnglish);
    LanguageManager::Instance().Init();
    LocalRoleData mine = Friend({101, kFreeItem}, "Doll 1");
    mine.SaveNameID = 1;
    ASSERT_TRUE(LocalDataManager::Instance().EnsureFolder("//BodyDir"));
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(mine, "//BodyDir/BodySave_"));
    // With one doll counted the import lands in slot 2, which is why the new name is "Doll 2".
    CommonData::Instance().GameData().SetBodySaveSum(1);
    auto code = dollshare::ExportSlot(1);
    ASSERT_TRUE(code);
    auto decoded = dollcode::Decode(*code, dollcode::GameCatalogue());
    ASSERT_TRUE(decoded.doll);
    EXPECT_EQ(decoded.doll->NickName, "") << "the game's own name is not part of the code";
    auto result = dollshare::SaveImported(*decoded.doll);
    EXPECT_EQ(Saved(result.slot)->NickName, "Doll 2");

    // The same slot is saved again under a name the player chose; that one is part of the code.
    mine.NickName = "Mia";
    ASSERT_TRUE(LocalDataManager::Instance().SaveData(mine, "//BodyDir/BodySave_"));
    decoded = dollcode::Decode(*dollshare::ExportSlot(1), dollcode::GameCatalogue());
    ASSERT_TRUE(decoded.doll);
    EXPECT_EQ(decoded.doll->NickName, "Mia");
}

TEST_F(DollShareTest, AnUnreadableSlotHasNoCode) {
    Write(SlotFile(3), "not a doll");
    // Slot 3 has a file that is no doll, slot 9 has no file at all. Both give no code.
    EXPECT_FALSE(dollshare::ExportSlot(3));
    EXPECT_FALSE(dollshare::ExportSlot(9));
}
