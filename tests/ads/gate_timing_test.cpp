// The interstitial cool-down as the running game applies it: its length comes from the
// configuration row, position 1 before and position 2 after a paid-out rewarded video.
#include "SceneWorld.h"

namespace {

struct GateCase {
    const char* name;
    std::vector<std::string> row;  // empty: no remote row, the built-in one
    float before;
    float after;
};

class GateTiming : public SceneWorld, public ::testing::WithParamInterface<GateCase> {
protected:
    // Plays frames until the gate opens; the seconds it took.
    float UntilOpen() {
        float t = 0;
        while (!CommonData::Instance().canPlayInsert && t < 120.f) {
            Frames(1);
            t += kFrame;
        }
        return t;
    }
};

TEST_P(GateTiming, CoolDownFollowsTheRowAndSwitchesAfterAPaidOutVideo) {
    const GateCase& c = GetParam();
    StartGame(c.row);
    sdk->interstitialReady = true;
    auto& ads = *AdsController::Instance().AdsInstance;

    // The gate starts closed: the first interstitial waits one whole cool-down from start.
    ads.PlayInsertAds(nullptr, "", "");
    EXPECT_EQ(sdk->interstitialShows, 0);
    float first = UntilOpen() + 4 * kFrame;  // the start frames after step 1 count too
    EXPECT_NEAR(first, c.before, 2 * kFrame);

    // An attempt with nothing ready closes the gate for another whole cool-down.
    sdk->interstitialReady = false;
    ads.PlayInsertAds(nullptr, "", "");
    EXPECT_NEAR(UntilOpen(), c.before, 2 * kFrame);

    // A paid-out video closes it too, and from now on the other length applies.
    sdk->rewardedReady = true;
    int rewards = 0;
    ASSERT_TRUE(ads.PlayStimulateAds([&] { ++rewards; }, ""));
    sdk->PayReward();
    sdk->CloseRewarded();
    EXPECT_TRUE(CommonData::Instance().canPlayInsert) << "not before the next frame's hand-off";
    Frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_NEAR(UntilOpen() + kFrame, c.after, 2 * kFrame);

    sdk->interstitialReady = true;
    ads.PlayInsertAds(nullptr, "", "");
    EXPECT_EQ(sdk->interstitialShows, 1);
    sdk->CloseInterstitial();
    EXPECT_NEAR(UntilOpen(), c.after, 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(Rows, GateTiming,
                         ::testing::Values(GateCase{"BuiltIn", {}, 30.f, 30.f},
                                           GateCase{"Configured", {"1", "8", "20"}, 8.f, 20.f},
                                           GateCase{"LongerBeforeThanAfter", {"0", "12", "3"}, 12.f, 3.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
