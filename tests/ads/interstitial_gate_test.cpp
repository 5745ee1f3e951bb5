// The interstitial gate: canPlayInsert, the compliance switch, and what closing does.
#include "AdsWorld.h"

using Events = std::vector<std::pair<std::string, std::string>>;

// canPlayInsert is not set here, so the test relies on the fixture starting with the flag false.
// The service has an interstitial ready, which leaves the closed gate as the reason for the
// refusal.
TEST_F(AdsWorld, ClosedGateAsksNothingAndSendsNothing) {
    InstallLoaded();
    sdk->interstitialReady = true;
    ads().AdsInstance->PlayInsertAds([] {}, "DressPanel", "scene");
    EXPECT_EQ(sdk->interstitialShows, 0);
    EXPECT_TRUE(events->empty());
}

TEST_F(AdsWorld, ShownInterstitialRunsItsActionOnCloseAndClosesTheGate) {
    InstallLoaded();
    sdk->interstitialReady = true;
    CommonData::Instance().canPlayInsert = true;
    int runs = 0;
    // The action is held until the close: runs is still 0 right after the show and becomes 1 when
    // CloseInterstitial is called, without a frame in between.
    ads().AdsInstance->PlayInsertAds([&] { ++runs; }, "DIYPanel", "DIYPanel");
    EXPECT_FALSE(CommonData::Instance().canPlayInsert);
    EXPECT_EQ(sdk->interstitialShows, 1);
    EXPECT_EQ(sdk->lastInterstitialScene, "DIYPanel");
    EXPECT_EQ(runs, 0);

    CommonData::Instance().canPlayInsert = true;  // even if the cool-down ran out meanwhile
    sdk->CloseInterstitial();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(CommonData::Instance().canPlayInsert);
    EXPECT_EQ(*events, (Events{{"insert_show", "DIYPanel"}, {"nexa_ad_showFail", "DIYPanel"}}));
    // The bridge gets one true and one false call across the whole show, in that order, so the
    // pair stays balanced.
    EXPECT_EQ(bridge->calls, (std::vector<std::pair<std::string, bool>>{{"PlayintAds", true}, {"PlayintAds", false}}));
}

TEST_F(AdsWorld, AttemptWithNothingReadyStillClosesTheGateAndDropsTheAction) {
    InstallLoaded();
    CommonData::Instance().canPlayInsert = true;
    int runs = 0;
    ads().AdsInstance->PlayInsertAds([&] { ++runs; }, "", "");
    // The attempt itself spends the gate, not a successful show, so a request that finds nothing
    // ready also has to wait for the next opening.
    EXPECT_FALSE(CommonData::Instance().canPlayInsert);
    EXPECT_EQ(*events, (Events{{"insert_nonet", ""}}));
    EXPECT_EQ(sdk->interstitialShows, 0);
    // A second of frames gives an action wrongly left in a queue the chance to run; checking at
    // once would miss it.
    Play(1.f);
    EXPECT_EQ(runs, 0);
}

// Category tabs go through PlayViolationInsertAds, which the compliance switch guards;
// every other screen change calls PlayInsertAds and ignores the switch.
struct ComplianceCase {
    const char* name;
    // Empty means that no rows are installed and the built-in values apply. On and Off differ in
    // the first entry alone, so that entry is the switch.
    std::vector<std::string> row;
    bool tabShows;
};

class Compliance : public AdsWorld, public ::testing::WithParamInterface<ComplianceCase> {};

TEST_P(Compliance, SwitchGuardsOnlyTheCategoryTabInterstitials) {
    if (!GetParam().row.empty()) ConfigRows::Install(std::make_shared<FixedRows>(GetParam().row));
    InstallLoaded();
    sdk->interstitialReady = true;
    CommonData::Instance().canPlayInsert = true;

    ads().PlayViolationInsertAds(nullptr, "DressPanel");
    EXPECT_EQ(sdk->interstitialShows, GetParam().tabShows ? 1 : 0);
    EXPECT_EQ(CommonData::Instance().canPlayInsert, !GetParam().tabShows) << "a refused tab leaves the gate open";
    if (GetParam().tabShows) {
        EXPECT_EQ(ads().TargetInsertID, "DressPanel");
        EXPECT_EQ(sdk->lastInterstitialScene, "") << "the label goes in as the place, the scene is empty";
        // The first show shut the gate, so it is closed and reopened here; otherwise the plain
        // request below would be refused for a reason unrelated to the switch.
        sdk->CloseInterstitial();
        CommonData::Instance().canPlayInsert = true;
    }

    ads().AdsInstance->PlayInsertAds(nullptr, "", "");
    // With the switch on, the tab show and this one add up to 2. With it off, the tab added 0 and
    // left the gate open, so this call makes 1.
    EXPECT_EQ(sdk->interstitialShows, GetParam().tabShows ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, Compliance,
                         ::testing::Values(ComplianceCase{"BuiltIn", {}, true},
                                           ComplianceCase{"On", {"1", "30", "30"}, true},
                                           ComplianceCase{"Off", {"0", "30", "30"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsWorld, ViolationInsertWithoutProviderDoesNothing) {
    CommonData::Instance().canPlayInsert = true;
    // InstallLoaded is not called, so there is no provider. Unlike an attempt with nothing ready,
    // this call leaves the gate open.
    ads().PlayViolationInsertAds([] { FAIL() << "no provider, no interstitial"; }, "DIYPanel");
    EXPECT_TRUE(CommonData::Instance().canPlayInsert);
}
