// Installing the provider: once only, the delayed first loads, the bridge class and the
// scenario reports.
#include "AdsWorld.h"

#include "platform/BuildConfig.h"

TEST_F(AdsWorld, InstallLoadsBannerAtOnceRewardedAfterOneSecondInterstitialAfterFive) {
    InstallProvider();
    EXPECT_TRUE(sdk->delayedLoading);
    EXPECT_EQ(sdk->loadedUnits, std::vector<std::string>{"BANNER"});
    // The waits straddle each delay: 0.9 and 1.1 s around the first second, then 4.9 and 5.1 s
    // around the fifth.
    Play(0.9f);
    EXPECT_EQ(sdk->loadedUnits.size(), 1u);
    Play(0.2f);
    EXPECT_EQ(sdk->loadedUnits, (std::vector<std::string>{"BANNER", "REWARDED"}));
    Play(3.8f);
    EXPECT_EQ(sdk->loadedUnits.size(), 2u);
    Play(0.2f);
    EXPECT_EQ(sdk->loadedUnits, (std::vector<std::string>{"BANNER", "REWARDED", "INTER"}));
}

TEST_F(AdsWorld, FirstLoadsWaitForForegroundTimeAndGoWithTheirProvider) {
    InstallProvider();
    world->SetFocus(false);
    // Six seconds would be enough for both delayed loads, so a timer running on real time would
    // show up here.
    Play(6);
    EXPECT_EQ(sdk->loadedUnits, std::vector<std::string>{"BANNER"}) << "no game time in the background";
    world->SetFocus(true);
    Play(1.1f);
    EXPECT_EQ(sdk->loadedUnits, (std::vector<std::string>{"BANNER", "REWARDED"}));
    // A provider that is gone leaves no timer that would load for it.
    ads().AdsInstance.reset();
    Play(5);
    EXPECT_EQ(sdk->loadedUnits, (std::vector<std::string>{"BANNER", "REWARDED"}));
}

TEST_F(AdsWorld, SecondInitKeepsTheFirstProviderAndOpensTheBridgeOnce) {
    platform::BuildConfig build;
    // The identifier must be set before Init, because the bridge class name is built from it:
    // "com.test.game" plus ".PlinthCallAndroid".
    build.appIdentifier = "com.test.game";
    platform::SetCurrentBuildConfig(build);
    InstallProvider();
    IAds* first = ads().AdsInstance.get();
    auto other = std::make_shared<platform::FakeAdMediation>();
    ads().Init(std::make_unique<AdsMediation>(*world, other, AdUnits{}));
    EXPECT_EQ(ads().AdsInstance.get(), first);
    // A provider that is taken loads its banner at once, so an empty list shows that the second
    // one was never started.
    EXPECT_TRUE(other->loadedUnits.empty());
    EXPECT_EQ(bridge->opened, "com.test.game.PlinthCallAndroid");
    // The build config is shared by the whole process, so it is put back to its default for the
    // tests that follow.
    platform::SetCurrentBuildConfig({});
}

TEST_F(AdsWorld, ScenarioEntriesReportTheUnitAndTheSceneName) {
    // This call comes before Bind and leaves no entry, which is why "suit" appears once in the
    // expected list although it is reported twice.
    AdScenarioManager::Instance().RewardedVideoEntryAdScenario(AdRewardScene::suit);  // unbound: logged only
    AdScenarioManager::Instance().Bind(sdk, "REWARDED", "INTER");
    AdScenarioManager::Instance().RewardedVideoEntryAdScenario(AdRewardScene::suit);
    AdScenarioManager::Instance().RewardedVideoEntryAdScenario(AdRewardScene::AirPanel);
    AdScenarioManager::Instance().InterstitialEntryAdScenario(AdInsertScene::DIYPanel);
    AdScenarioManager::Instance().InterstitialEntryAdScenario(AdInsertScene::DressPanel);
    EXPECT_EQ(sdk->rewardedScenarios, (std::vector<std::string>{"suit", "AirPanel"}));
    EXPECT_EQ(sdk->interstitialScenarios, (std::vector<std::string>{"DIYPanel", "DressPanel"}));
}
