/*
 * Checks the persistent game state in GameData: defaults, stored forms, unlock lists, the next
 * book, and the ad cool-down and compliance settings. Most tests act through game() and look at
 * the raw value through prefs(), because several switches are stored inverted and existing saves
 * depend on that form. The settings tests install a provider with fixed rows in ConfigRows, from
 * which GameData picks the natural or the buyer row. The last test pins the key texts themselves.
 */
#include "data/GameData.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/log_capture.h"
#include "data/ConstClass.h"
#include "support/test_world.h"

using ::testing::ElementsAre;

namespace {

namespace text_check {
// The whole text is one decimal integer.
bool ParseWhole(const std::string& text, int64_t& out) {
    // from_chars takes no leading blank or plus sign and stops at the first character that does
    // not fit. The end check therefore refuses "12x", and the error code covers empty or
    // overflowing text.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace text_check

using GameDataTest = DataWorld;

struct RoomPosCase {
    int set;
    int stored;
};

class RoomPosTest : public DataWorld, public ::testing::WithParamInterface<RoomPosCase> {};

TEST_P(RoomPosTest, WrapsAtThreeHundred) {
    game().SetRoomPos(GetParam().set);
    EXPECT_EQ(game().RoomPos(), GetParam().stored);
    // The fallback 12345 is none of the expected values, so a setter that stored nothing cannot
    // pass.
    EXPECT_EQ(prefs().GetInt("RoomPos", 12345), GetParam().stored);
}

// Values from 300 up go to 0 rather than to a remainder: 301 gives 0, not 1. Negative values are
// kept as they are.
INSTANTIATE_TEST_SUITE_P(Values, RoomPosTest,
                         ::testing::Values(RoomPosCase{299, 299}, RoomPosCase{300, 0}, RoomPosCase{301, 0},
                                           RoomPosCase{0, 0}, RoomPosCase{-5, -5}));

TEST_F(GameDataTest, FreshInstallDefaultsAndTheirStoredForm) {
    EXPECT_EQ(game().BodySaveSum(), 0);
    EXPECT_EQ(game().RoomPos(), 0);
    EXPECT_TRUE(game().MusicSwitch());
    EXPECT_FALSE(game().Saved());
    EXPECT_TRUE(game().IsFirstGame());
    EXPECT_FALSE(game().LastTime().empty());
    // The getters above have already stored the defaults. Three of them are inverted: music on is
    // 0, not saved is 1, and first game is 0.
    EXPECT_EQ(prefs().GetInt("MusicSwitch", -1), 0);
    EXPECT_EQ(prefs().GetInt("Saved", -1), 1);
    EXPECT_EQ(prefs().GetInt("FirstPlayGame", -1), 0);
    EXPECT_EQ(prefs().GetString("LastTime", ""), game().LastTime());
}

// "LastTime" holds the local date and time: in a zone eight hours east of UTC the stamp is
// eight hours past the UTC seconds (guards the local clock in LocalTimeStamp and the default).
TEST_F(GameDataTest, LastTimeIsTheLocalDateAndTime) {
    const char* old = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    // POSIX zone strings count the offset westwards, so "UTC-8" is eight hours east of UTC.
    setenv("TZ", "UTC-8", 1);
    tzset();
    int64_t utc = int64_t(std::time(nullptr));
    // The first read creates the stamp, so it has to happen while the changed zone is in force.
    std::string stamp = game().LastTime();
    // The zone belongs to the whole process. It is restored before the first ASSERT, which would
    // leave the function on failure.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    int64_t local = 0;
    ASSERT_TRUE(text_check::ParseWhole(stamp, local)) << stamp;
    // Eight hours are 28800 s; the two seconds of tolerance allow for the clock ticking between
    // the two readings.
    EXPECT_NEAR(double(local - utc), 8 * 3600.0, 2.0);
    EXPECT_EQ(prefs().GetString("LastTime", ""), stamp);
}

TEST_F(GameDataTest, InvertedFlagsPersistAcrossRestart) {
    game().SetSaved(true);
    game().SetIsFirstGame(false);
    game().SetBodySaveSum(4);
    EXPECT_EQ(prefs().GetInt("Saved", -1), 0);
    EXPECT_EQ(prefs().GetInt("FirstPlayGame", -1), 1);
    // Both the state object and the store connection are rebuilt, so what follows is read from the
    // file and not from memory.
    CommonData::Reset();
    ReopenPrefs();
    EXPECT_TRUE(game().Saved());
    EXPECT_FALSE(game().IsFirstGame());
    EXPECT_EQ(game().BodySaveSum(), 4);
}

TEST_F(GameDataTest, MusicOffStoresOneAndBroadcasts) {
    std::vector<bool> heard;
    // Only its address is used, as part of the listener's key.
    int owner = 0;
    EventCenter::AddListener(EventType::Music,
                             MakeListener<bool>(ListenerKey::Tag(&owner, "music"), [&](bool on) {
                                 heard.push_back(on);
                                 EXPECT_EQ(LocalPrefs::Instance().GetInt("MusicSwitch", -1), on ? 0 : 1);  // stored first
                             }));
    game().SetMusicSwitch(false);
    EXPECT_FALSE(game().MusicSwitch());
    game().SetMusicSwitch(true);
    EXPECT_THAT(heard, ElementsAre(false, true));
}

TEST_F(GameDataTest, ListSettersAppendToTheirOwnKeys) {
    game().SetDressItem(12);
    // The repeated 12 is meant: the list appends and does not drop duplicates, so the stored text
    // is "12,12".
    game().SetDressItem(12);
    game().SetRoomItem(7);
    game().SetUnlockBigTypeList(3);
    game().SetUnlockBg(4);
    game().SetDressSuit(1);
    game().SetADSDressSuit(9001);
    EXPECT_THAT(game().GetDressItem(), ElementsAre(12, 12));
    EXPECT_EQ(prefs().GetString("DressItem", ""), "12,12");
    EXPECT_THAT(game().GetRoomItem(), ElementsAre(7));
    EXPECT_EQ(prefs().GetString("RoomItem", ""), "7");
    EXPECT_THAT(game().GetUnlockBigTypeList(), ElementsAre(3));
    EXPECT_EQ(prefs().GetString("UnlockBigType", ""), "3");
    // This key differs from the setter's name and must not be confused with UnlockBigType, which
    // holds the 3.
    EXPECT_EQ(prefs().GetString("UnlockBgBigType", ""), "4");
    EXPECT_THAT(game().GetDressSuit(), ElementsAre(1));
    EXPECT_EQ(prefs().GetString("ShopSuit", ""), "1");
    EXPECT_EQ(prefs().GetString("ShopADSSuit", ""), "9001");
}

TEST_F(GameDataTest, BookIdIsFirstUncollectedSuitRowInFileOrder) {
    CommonData::Instance().Init(FixtureAssets());  // books: 9003, 50 (Dress row), 9001, 9002
    EXPECT_EQ(game().GetBookId(), 9003);
    EXPECT_TRUE(game().BookTimeIsStart);

    // Cleared by hand so that the last step can show whether GetBookId sets it again.
    game().BookTimeIsStart = false;
    game().SetADSDressSuit(9003);
    EXPECT_EQ(game().GetBookId(), 9001);  // the Dress row 50 is not a book

    game().SetADSDressSuit(9001);
    game().SetADSDressSuit(9002);
    game().BookTimeIsStart = false;
    // With 9003, 9001 and 9002 collected no suit row is left: the result is -1 and the flag stays
    // as it was set.
    EXPECT_EQ(game().GetBookId(), -1);
    EXPECT_FALSE(game().BookTimeIsStart);
}

// A configuration provider with fixed rows.
struct FixedRows : IConfigRows {
    // An empty optional means that the provider has no such row. The fields are public so that a
    // test can change a row after installing the provider.
    std::optional<std::vector<std::string>> natural, buyer;
    std::optional<std::vector<std::string>> GetNaturalConfig() const override { return natural; }
    std::optional<std::vector<std::string>> GetBuyerConfig() const override { return buyer; }
};

struct InsertCase {
    const char* name;
    bool installProvider;
    std::optional<std::vector<std::string>> buyerRow;
    // The two cool-downs are those expected before and after isRewardAdsCom is set.
    int cdBeforeVideo;
    int cdAfterVideo;
    bool compliance;
};

class InsertCDTest : public DataWorld, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertCDTest, CoolDownAndComplianceFromTheRow) {
    const InsertCase& c = GetParam();
    // Without a provider the fixture's null one stays in place, which is the NoProvider case.
    if (c.installProvider) {
        auto rows = std::make_shared<FixedRows>();
        rows->buyer = c.buyerRow;
        ConfigRows::Install(rows);
    }
    EXPECT_EQ(game().GetInsertCD(), c.cdBeforeVideo);
    EXPECT_EQ(game().GetIsCompliance(), c.compliance);
    // Setting this flag moves the cool-down from the row's second cell to its third, for example
    // from 60 to 120.
    game().isRewardAdsCom = true;
    EXPECT_EQ(game().GetInsertCD(), c.cdAfterVideo);
}

using Row = std::vector<std::string>;
// The cells are compliance, cool-down before and cool-down after; "2" in the first already counts
// as not compliant. One unusable cell rejects the whole row: with "0", "sixty", "120" the result
// is 30, 30 and true, so neither the good 120 nor the "0" is kept. Blanks around a number are
// dropped, and a single leading sign is accepted.
INSTANTIATE_TEST_SUITE_P(
    Rows, InsertCDTest,
    ::testing::Values(InsertCase{"NoProvider", false, std::nullopt, 30, 30, true},
                      InsertCase{"NoRow", true, std::nullopt, 30, 30, true},
                      InsertCase{"Configured", true, Row{"0", "60", "120"}, 60, 120, false},
                      InsertCase{"ComplianceOnlyForOne", true, Row{"2", "5", "6"}, 5, 6, false},
                      InsertCase{"ShortRowUsesBuiltIn", true, Row{"0", "60"}, 30, 30, true},
                      InsertCase{"NonNumberUsesBuiltIn", true, Row{"0", "sixty", "120"}, 30, 30, true},
                      InsertCase{"TrailingJunkUsesBuiltIn", true, Row{"0", "60s", "120"}, 30, 30, true},
                      InsertCase{"BlanksAroundNumbersAreRead", true, Row{"0", " 60", "+120 "}, 60, 120, false},
                      // Rows typed in a spreadsheet or a text file bring tabs and line ends along.
                      InsertCase{"TabsAndLineEndsAroundNumbersAreRead", true, Row{"0\t", "\t60", "120\r\n"}, 60, 120, false},
                      InsertCase{"ALoneCarriageReturnIsABlankToo", true, Row{"0", "60\r", "\n120"}, 60, 120, false},
                      InsertCase{"SignsOnlyOnce", true, Row{"0", "+-60", "120"}, 30, 30, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDataTest, UnusableRowIsReportedOnceNotEveryFrame) {
    LogCapture log;
    auto rows = std::make_shared<FixedRows>();
    rows->buyer = Row{"0", "60"};
    ConfigRows::Install(rows);
    // Callers may ask on every frame, so a hundred reads of the same short row must leave one log
    // line.
    for (int frame = 0; frame < 100; ++frame) game().GetInsertCD();
    EXPECT_EQ(log.Lines().size(), 1u);
    // Another fault in the row is news again.
    rows->buyer = Row{"0", "sixty", "120"};
    // Asks through the other getter. Its own cell "0" is fine, yet the bad cool-down is reported,
    // because the row is judged as a whole.
    for (int frame = 0; frame < 100; ++frame) game().GetIsCompliance();
    // An ASSERT, since the next line indexes the second entry.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("'sixty'"), std::string::npos) << log.Lines()[1];
}

TEST_F(GameDataTest, OrganicUsersReadTheNaturalRow) {
    auto rows = std::make_shared<FixedRows>();
    rows->natural = Row{"1", "10", "20"};
    rows->buyer = Row{"0", "60", "120"};
    ConfigRows::Install(rows);
    // IsOrganicUser is false by default, so the buyer row applies; the flag then switches to the
    // natural row without a new Install.
    EXPECT_EQ(game().GetInsertCD(), 60);
    game().IsOrganicUser = true;
    EXPECT_EQ(game().GetInsertCD(), 10);
    EXPECT_TRUE(game().GetIsCompliance());
}

// Every name is the text stored on players' devices: a renamed one loses their progress.
TEST(ConstClassTest, EveryNameHoldsItsStoredText) {
    // Name and stored text can differ: FirstGame holds "FirstPlayGame" and CreateNewPlayerNum
    // holds "CreateNewPlayer". Bringing them into line would make existing saves unreadable under
    // the new key.
    struct { const char* name; const char* value; const char* stored; } cases[] = {
        {"BodyDir", ConstClass::BodyDir, "/BodyDir"},
        {"BodySave", ConstClass::BodySave, "/BodySave_"},
        {"RoomSave", ConstClass::RoomSave, "RoomSave_"},
        {"ShopSuit", ConstClass::ShopSuit, "ShopSuit"},
        {"ShopADSSuit", ConstClass::ShopADSSuit, "ShopADSSuit"},
        {"DressItem", ConstClass::DressItem, "DressItem"},
        {"RoomItem", ConstClass::RoomItem, "RoomItem"},
        {"MusicSwitch", ConstClass::MusicSwitch, "MusicSwitch"},
        {"Saved", ConstClass::Saved, "Saved"},
        {"FirstGame", ConstClass::FirstGame, "FirstPlayGame"},
        {"UnlockBigType", ConstClass::UnlockBigType, "UnlockBigType"},
        {"UnlockBgBigType", ConstClass::UnlockBgBigType, "UnlockBgBigType"},
        {"BodySaveSum", ConstClass::BodySaveSum, "BodySaveSum"},
        {"RoomPos", ConstClass::RoomPos, "RoomPos"},
        {"LastTime", ConstClass::LastTime, "LastTime"},
        {"TestAirAB", ConstClass::TestAirAB, "TestAirAB"},
        {"RadomTimes", ConstClass::RadomTimes, "RadomTimes"},
        {"SuitUnlockNum", ConstClass::SuitUnlockNum, "SuitUnlockNum"},
        {"SingleUnlockNum", ConstClass::SingleUnlockNum, "SingleUnlockNum"},
        {"CreateNewPlayerNum", ConstClass::CreateNewPlayerNum, "CreateNewPlayer"},
    };
    for (auto c : cases) EXPECT_STREQ(c.value, c.stored) << c.name;
    EXPECT_FLOAT_EQ(ConstClass::PanelTime, 0.1f);
    EXPECT_FLOAT_EQ(ConstClass::RateTime, 1.0f);
}

}  // namespace
